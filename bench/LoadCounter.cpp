// The receiving end of bench/load-compare.sh: counts the datagrams that
// reach one loopback socket, the ones it reads and the ones the kernel
// dropped on it, so that every sender is measured the same way.
//
//   cli-load-counter SECONDS [RCVBUF [WINDOW_MS]]
//
// Binds 127.0.0.1 on a free port with a large receive buffer, prints the
// port, reads everything with recvmmsg, and ends 500 ms after the last
// datagram (or after SECONDS in all). Then prints
//   "received N, dropped K, bytes B"
// where B is the total payload read, and with WINDOW_MS a second line
//   "windows W: c1 c2 ..."
// with the datagrams read in each WINDOW_MS from the first one on (for
// checking a paced sender's evenness).

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kIdleEndMs = 500;
constexpr unsigned kBatch = 256;
constexpr size_t kSlot = 2048;

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SECONDS [RCVBUF]\n", argv[0]);
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    // 0 or nothing: the default, large enough for a whole run.
    int receiveBuffer = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 512 * 1024 * 1024;
    const int windowMs = argc > 3 ? std::atoi(argv[3]) : 0;
    std::vector<unsigned long long> windows;
    std::chrono::steady_clock::time_point first;

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 1;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBuffer, sizeof receiveBuffer) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::vector<char> buffer(kBatch * kSlot);
    std::vector<iovec> pieces(kBatch);
    std::vector<mmsghdr> headers(kBatch);
    unsigned long long received = 0, bytes = 0;
    bool started = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watch{fd, POLLIN, 0};
        if (poll(&watch, 1, started ? kIdleEndMs : 100) == 0) {
            if (started)
                break;
            continue;
        }
        for (unsigned i = 0; i < kBatch; ++i) {
            pieces[i] = {&buffer[i * kSlot], kSlot};
            headers[i] = {};
            headers[i].msg_hdr.msg_iov = &pieces[i];
            headers[i].msg_hdr.msg_iovlen = 1;
        }
        const int count = recvmmsg(fd, headers.data(), kBatch, MSG_DONTWAIT, nullptr);
        for (int i = 0; i < count; ++i)
            bytes += headers[static_cast<size_t>(i)].msg_len;
        if (count > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (!started)
                first = now;
            if (windowMs > 0) {
                const auto window = static_cast<size_t>((now - first) / std::chrono::milliseconds(windowMs));
                if (windows.size() <= window)
                    windows.resize(window + 1, 0);
                windows[window] += static_cast<unsigned>(count);
            }
            received += static_cast<unsigned>(count);
            started = true;
        }
    }
    uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t memoryLength = sizeof memory;
    getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &memoryLength);
    close(fd);
    std::printf("received %llu, dropped %u, bytes %llu\n", received, memory[SK_MEMINFO_DROPS], bytes);
    if (windowMs > 0) {
        std::printf("windows %d:", windowMs);
        for (const unsigned long long window : windows)
            std::printf(" %llu", window);
        std::printf("\n");
    }
    return 0;
}

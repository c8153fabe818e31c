// The receiving end of bench/load-compare.sh: counts the datagrams that
// reach one loopback socket, the ones it reads and the ones the kernel
// dropped on it, so that every sender is measured the same way.
//
//   cli-load-counter SECONDS [RCVBUF [WINDOW_MS]]
//
// Binds 127.0.0.1 on a free port with a large receive buffer, prints the
// port, reads everything with UdpBatchReceiver (recvmmsg), and ends 500 ms
// after the last datagram (or after SECONDS in all). Then prints
//   "received N, dropped K, bytes B"
// where B is the total payload read, and with WINDOW_MS a second line
//   "windows W: c1 c2 ..."
// with the datagrams read in each WINDOW_MS from the first one on (for
// checking a paced sender's evenness).

#include "net/UdpBatchReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kIdleEndMs = 500;
constexpr size_t kBatch = 256;

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SECONDS [RCVBUF [WINDOW_MS]]\n", argv[0]);
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    // 0 or nothing: the default, large enough for a whole run.
    const int receiveBuffer = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 512 * 1024 * 1024;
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
    UdpBatchReceiver::SetReceiveBuffer(fd, receiveBuffer);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    UdpBatchReceiver receiver(fd, kBatch);
    unsigned long long received = 0, bytes = 0;
    bool started = false;
    while (std::chrono::steady_clock::now() < deadline) {
        const size_t count = receiver.Receive(started ? kIdleEndMs : 100, kBatch);
        if (count == 0) {
            if (started)
                break;
            continue;
        }
        for (size_t i = 0; i < count; ++i)
            bytes += receiver.Datagram(i).size();
        const auto now = std::chrono::steady_clock::now();
        if (!started)
            first = now;
        if (windowMs > 0) {
            const auto window = static_cast<size_t>((now - first) / std::chrono::milliseconds(windowMs));
            if (windows.size() <= window)
                windows.resize(window + 1, 0);
            windows[window] += count;
        }
        received += count;
        started = true;
    }
    const unsigned long long dropped = receiver.DroppedBySystem();
    close(fd);
    std::printf("received %llu, dropped %llu, bytes %llu\n", received, dropped, bytes);
    if (windowMs > 0) {
        std::printf("windows %d:", windowMs);
        for (const unsigned long long window : windows)
            std::printf(" %llu", window);
        std::printf("\n");
    }
    return 0;
}

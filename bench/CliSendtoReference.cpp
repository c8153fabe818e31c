// The fastest honest way to put one datagram on loopback many times: one
// socket, one prepared address, a tight sendto loop. bench/cli-rate.sh
// compares tidemark-cli's send rate with this.
//
//   cli-sendto-reference send PORT COUNT HEX   sends the datagram COUNT times
//                                               to 127.0.0.1:PORT, prints the rate
//   cli-sendto-reference hold SECONDS           binds 127.0.0.1 on a free port,
//                                               prints it, reads nothing, and
//                                               exits after SECONDS at most

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

std::vector<unsigned char> FromHex(const char *hex)
{
    std::vector<unsigned char> bytes;
    std::string digits;
    for (const char *c = hex; *c; ++c) {
        if (*c != ' ')
            digits += *c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

int Send(int port, long count, const char *hex)
{
    const std::vector<unsigned char> datagram = FromHex(hex);
    const sockaddr_in address = Loopback(port);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 1;
    long sent = 0, failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        const ssize_t result = sendto(fd, datagram.data(), datagram.size(), 0,
                                      reinterpret_cast<const sockaddr *>(&address), sizeof address);
        if (result == static_cast<ssize_t>(datagram.size()))
            ++sent;
        else
            ++failed;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(fd);
    std::printf("sent %ld, failed %ld, elapsed %.3f s, rate %.0f/s\n", sent, failed, elapsed,
                elapsed > 0 ? static_cast<double>(sent) / elapsed : 0.0);
    return failed == 0 ? 0 : 1;
}

int Hold(int seconds)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 1;
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    close(fd);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "send") == 0)
        return Send(std::atoi(argv[2]), std::atol(argv[3]), argv[4]);
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0)
        return Hold(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: %s send PORT COUNT HEX | hold SECONDS\n", argv[0]);
    return 2;
}

// Resident memory before and after a million SendLogText calls to a
// loopback socket that is never read. Prints both and the growth in KiB.

#include "syslog/IdSysLog.h"

#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int SinkPort(int socket)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length);
    return ntohs(address.sin_port);
}

} // namespace

int main(int argc, char **argv)
{
    const long sends = argc > 1 ? std::stol(argv[1]) : 1000000;
    const int sink = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    TIdSysLog client;
    client.SetHost("127.0.0.1");
    client.SetPort(SinkPort(sink));
    const std::string text(100, 'm');

    // Warm up so that one-time allocations are not counted as growth.
    for (int i = 0; i < 10000; ++i)
        client.SendLogText(text, sfUserLevel, slNotice);
    const long before = ResidentKiB();
    for (long i = 0; i < sends; ++i)
        client.SendLogText(text, sfUserLevel, slNotice);
    const long after = ResidentKiB();

    std::printf("sends: %ld\nRSS before: %ld KiB\nRSS after: %ld KiB\ngrowth: %ld KiB\n", sends, before, after, after - before);
    ::close(sink);
    return 0;
}

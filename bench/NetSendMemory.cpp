// Resident memory before and after a million SendLogText calls to a
// loopback socket that is never read. Prints both and the growth in KiB.

#include "syslog/IdSysLog.h"
#include "tests/support/LoopbackSocket.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    const long sends = argc > 1 ? std::stol(argv[1]) : 1000000;
    const LoopbackSocket sink; // never read
    TIdSysLog client;
    client.SetHost("127.0.0.1");
    client.SetPort(sink.Port());
    const std::string text(100, 'm');

    // Warm up so that one-time allocations are not counted as growth.
    for (int i = 0; i < 10000; ++i)
        client.SendLogText(text, sfUserLevel, slNotice);
    const long before = ResidentKiB();
    for (long i = 0; i < sends; ++i)
        client.SendLogText(text, sfUserLevel, slNotice);
    const long after = ResidentKiB();

    std::printf("sends: %ld\nRSS before: %ld KiB\nRSS after: %ld KiB\ngrowth: %ld KiB\n", sends, before, after, after - before);
    return 0;
}

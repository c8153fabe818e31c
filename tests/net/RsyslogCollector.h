#pragma once
// A private rsyslogd for integration tests: its own configuration, work
// directory and pid file, listening with imudp on a free loopback port and
// writing each message it parsed as one line to a file. It never touches the
// machine's own logging. The collector ends the daemon it started, by PID.

#include <string>
#include <sys/types.h>
#include <vector>

class RsyslogCollector {
public:
    // What the collector read from one datagram.
    struct Entry {
        int pri = -1;
        int facility = -1;
        int severity = -1;
        std::string timestamp; // "Mmm dd hh:mm:ss"
        std::string hostname;
        std::string text;      // TAG and MSG as received
    };

    RsyslogCollector();
    ~RsyslogCollector();
    RsyslogCollector(const RsyslogCollector &) = delete;
    RsyslogCollector &operator=(const RsyslogCollector &) = delete;

    int Port() const { return port_; }
    bool Running() const { return pid_ > 0; }
    // The daemon's own output, for failure reports.
    std::string DaemonOutput() const;

    // The entries written so far.
    std::vector<Entry> Entries() const;
    // Waits until at least count entries are written, at most timeoutMs.
    std::vector<Entry> WaitForEntries(size_t count, int timeoutMs) const;

private:
    void stop();

    std::string directory_;
    int port_ = 0;
    pid_t pid_ = -1;
};

#pragma once
// A real syslog collector for integration tests, rsyslogd or syslog-ng, run
// privately: its own configuration, work folder, pid and control files and
// loopback ports, started with QProcess and ended by its PID with bounded
// waits. It never touches the machine's own logging. The collector writes
// each message it parsed as one JSON object a line, which is read back here.
//
// Which collector: TIDEMARK_COLLECTOR may name one (rsyslog, syslog-ng,
// private-rsyslog, private-syslog-ng); otherwise the machine's rsyslogd, else
// the machine's syslog-ng, else a private copy of rsyslog. A private copy is a
// Debian package unpacked, not installed, into the collector cache
// (TIDEMARK_COLLECTOR_CACHE, by default ~/.cache/tidemark/collectors) by
// scripts/private-collector.sh, which the test command runs when needed.

#include "tests/support/OwnProcess.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

// One place the collector listens. Each transport is written into the
// collector's configuration by a function of its own: rsyslog imudp, imtcp
// and imtcp with its TLS driver (rsyslog-openssl); syslog-ng network() and
// syslog() sources with tls(). Every input reads RFC 3164 and RFC 5424,
// each message in the format it comes in.
struct CollectorInput {
    enum class Transport { Udp, Tcp, Tls };
    // How messages are delimited on tcp and tls. rsyslog reads both framings
    // on any input; syslog-ng reads one per source, so the test says which
    // it sends.
    enum class Framing { OctetCounting, NonTransparent };

    Transport transport = Transport::Udp;
    Framing framing = Framing::OctetCounting;
    std::string address = "127.0.0.1"; // or "::1"
    int port = 0; // 0: a free loopback port is chosen when the collector starts
    // tls: the collector's certificate, its key and the CA that signed it
    // (PEM files). Clients are not asked for certificates.
    std::string certFile;
    std::string keyFile;
    std::string caFile;
};

// A collector program and what it needs to run from where it is.
struct CollectorProgram {
    enum class Kind { Rsyslog, SyslogNg };
    Kind kind = Kind::Rsyslog;
    QString executable;
    QString moduleDirectory;  // empty: the program's own
    QString libraryDirectory; // a private copy's own shared libraries, or empty
    QString description;      // for reports: which program, from where
};

// The folder that holds unpacked private copies.
QString PrivateCollectorCache();

// The collector to use on this machine, or nothing with the reason.
std::optional<CollectorProgram> FindCollectorProgram(QString &whyNot);

class SyslogCollector {
public:
    // What the collector read from one message.
    struct Entry {
        int pri = -1;
        int facility = -1;
        int severity = -1;
        std::string timestamp; // "Mmm dd hh:mm:ss"
        std::string hostname;
        std::string text; // RFC 3164: TAG and MSG as received
        // The fields the collector parsed; "" where a field is nil ("-") or
        // missing. For RFC 3164 the app name and process id are the TAG's.
        std::string appName;
        std::string procId;
        std::string msgId;
        std::string structuredData; // the STRUCTURED-DATA text
        std::string msg;            // the MSG alone (RFC 5424 without a BOM)
    };

    explicit SyslogCollector(std::vector<CollectorInput> inputs = {CollectorInput{}});
    ~SyslogCollector();
    SyslogCollector(const SyslogCollector &) = delete;
    SyslogCollector &operator=(const SyslogCollector &) = delete;

    bool Running() const;
    // Why the collector is not running, when it is not.
    QString Failure() const { return failure_; }
    const CollectorProgram &Program() const { return program_; }
    int Port(size_t input = 0) const { return inputs_.at(input).port; }
    // The daemon's own output, for failure reports.
    QString DaemonOutput() const;

    // Waits (at most timeoutMs) until every input takes messages: a stream
    // input accepts a connection, a datagram input has read a probe (which
    // Entries leaves out). False when one never did.
    bool WaitUntilListening(int timeoutMs = 10000) const;

    // The entries written so far, probes left out.
    std::vector<Entry> Entries() const;
    // Waits until at least count entries are written, at most timeoutMs.
    std::vector<Entry> WaitForEntries(size_t count, int timeoutMs) const;

private:
    QString Path(const char *name) const { return directory_.filePath(QString::fromLatin1(name)); }
    QString Configuration() const;
    QStringList Arguments() const;
    // For the machine's rsyslogd, which lacks a TLS driver of its own: a
    // module folder with links to its modules and the privately unpacked
    // driver. False (with failure_ set) when there is no driver to add.
    bool PrepareTlsModules();

    QTemporaryDir directory_;
    std::vector<CollectorInput> inputs_;
    CollectorProgram program_;
    OwnProcess daemon_;
    QString failure_;
};

/*
 * Runs a private rsyslogd for tests and reads back what it logged. The constructor makes a fresh
 * temporary directory, picks a free loopback port, writes a configuration that sends each message
 * received over UDP to one file as a line of key=value fields, and spawns the daemon in the
 * foreground. Entries re-reads and parses that whole file on every call, and WaitForEntries polls
 * Entries. The destructor stops the daemon before it deletes the files. When the spawn fails, pid_
 * stays -1: nothing is thrown, and Running reports false.
 */
#include "RsyslogCollector.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawn so the daemon inherits this process's environment.
extern char **environ;

namespace {

// An absolute path is needed because posix_spawn, unlike posix_spawnp, does not search PATH.
const char *const rsyslogd = "/usr/sbin/rsyslogd";

// A loopback UDP port that is free now: bound to port 0, read back, released.
int freeLoopbackPort()
{
    // The port is free only at the moment the socket is closed, so another process could take it
    // before rsyslogd binds. Any failed step leaves ok false and throws.
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The && chain only binds once the socket exists and only reads the name once the bind worked.
    // getsockname overwrites address with the port the kernel chose for port 0.
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                    && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ::close(s);
    if (!ok)
        throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

std::string readFile(const std::string &path)
{
    // If the file does not exist yet, nothing is inserted and the result is empty, so Entries
    // returns no entries before the daemon has written anything.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Undoes the JSON escaping of the text field.
std::string unescapeJson(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u':
            out += static_cast<char>(std::stoi(text.substr(i + 1, 4), nullptr, 16));
            i += 4;
            break;
        default: out += c; break;
        }
    }
    return out;
}

RsyslogCollector::Entry parseLine(const std::string &line)
{
    RsyslogCollector::Entry entry;
    // A value runs from after "name=" up to " next=", or to the end of the line when next is
    // empty. This lets text, the last field, contain spaces and '='. Example: in "pri=13 fac=1
    // sev=5 ...", field("pri", "fac") gives "13".
    const auto field = [&line](const std::string &name, const std::string &next) {
        const auto start = line.find(name + "=");
        if (start == std::string::npos)
            return std::string();
        const auto from = start + name.size() + 1;
        const auto end = next.empty() ? std::string::npos : line.find(" " + next + "=", from);
        return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
    };
    // The field order must match the template in the configuration. A field that is missing gives
    // "", which atoi turns into 0, not the Entry default of -1.
    entry.pri = std::atoi(field("pri", "fac").c_str());
    entry.facility = std::atoi(field("fac", "sev").c_str());
    entry.severity = std::atoi(field("sev", "ts").c_str());
    entry.timestamp = field("ts", "host");
    entry.hostname = field("host", "text");
    entry.text = unescapeJson(field("text", ""));
    return entry;
}

} // namespace

RsyslogCollector::RsyslogCollector()
{
    // mkdtemp fills in the XXXXXX in this writable array in place, so afterwards pattern holds the
    // new directory's name.
    char pattern[] = "/tmp/tidemark-rsyslog-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot create the collector's directory");
    directory_ = pattern;
    port_ = freeLoopbackPort();

    // Only what arrives over imudp goes to the file; the daemon's own
    // messages stay out. Control characters are kept as received and the
    // text is written JSON-escaped, one message per line.
    std::ofstream(directory_ + "/rsyslog.conf")
        << "global(workDirectory=\"" << directory_ << "\" parser.escapeControlCharactersOnReceive=\"off\")\n"
        << "module(load=\"imudp\")\n"
        << "template(name=\"fields\" type=\"string\" string=\"pri=%pri% fac=%syslogfacility% sev=%syslogseverity% "
           "ts=%timereported:::date-rfc3164% host=%hostname% text=%syslogtag:::json%%msg:::json%\\n\")\n"
        << "input(type=\"imudp\" address=\"127.0.0.1\" port=\"" << port_ << "\")\n"
        << "if $inputname == \"imudp\" then action(type=\"omfile\" file=\"" << directory_ << "/received.log\" template=\"fields\")\n";

    const std::string config = directory_ + "/rsyslog.conf";
    const std::string pidFile = directory_ + "/rsyslogd.pid";
    const std::string output = directory_ + "/rsyslogd.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin comes from /dev/null, and stdout goes to a new 0600 file. stderr is duplicated from
    // stdout, so DaemonOutput shows both.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // -n keeps rsyslogd in the foreground, so pid_ is the daemon itself and waitpid can reap it in
    // stop.
    const char *argv[] = {rsyslogd, "-n", "-f", config.c_str(), "-i", pidFile.c_str(), nullptr};
    // posix_spawn returns an error number instead of setting errno.
    const int failed = ::posix_spawn(&pid_, rsyslogd, &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        pid_ = -1;
}

// Only these four names are unlinked, and rmdir removes the directory only if nothing else is left
// in it.
RsyslogCollector::~RsyslogCollector()
{
    stop();
    for (const char *name : {"/rsyslog.conf", "/rsyslogd.pid", "/rsyslogd.out", "/received.log"})
        ::unlink((directory_ + name).c_str());
    ::rmdir(directory_.c_str());
}

// Sends SIGTERM and then polls up to 100 times at 50 ms, about five seconds, before it sends
// SIGKILL and waits without a limit. Every path sets pid_ to -1, so a second call does nothing.
void RsyslogCollector::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    // Bounded wait for the daemon to end; it is killed when it does not.
    for (int i = 0; i < 100; ++i) {
        // With WNOHANG, waitpid returns 0 while the daemon is still running and returns pid_ once
        // it has been reaped.
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string RsyslogCollector::DaemonOutput() const
{
    return readFile(directory_ + "/rsyslogd.out");
}

// Entries accumulate from the daemon's start. A last line without its newline is still parsed.
std::vector<RsyslogCollector::Entry> RsyslogCollector::Entries() const
{
    std::vector<Entry> entries;
    std::istringstream lines(readFile(directory_ + "/received.log"));
    for (std::string line; std::getline(lines, line);)
        entries.push_back(parseLine(line));
    return entries;
}

// Reads at least once, even with timeoutMs 0, and polls every 20 ms. At the deadline it returns
// whatever is there, which can be fewer than count, so callers must check the size.
std::vector<RsyslogCollector::Entry> RsyslogCollector::WaitForEntries(size_t count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto entries = Entries();
        if (entries.size() >= count || std::chrono::steady_clock::now() >= deadline)
            return entries;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

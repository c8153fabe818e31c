/*
 * Runs tidemark-cli as a QProcess child that receives its exact argument bytes: the constructor
 * builds a null-terminated argv, starts the child through a modifier that execs it, writes all of
 * standard input and closes it. WaitForErrLine and Finish poll in steps of at most 50 ms,
 * appending both output streams to result_ through Collect. Finish, or else the destructor, kills
 * a child still running. RunCli is construct-then-Finish in one call.
 */
#include "tests/cli/CliProcess.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace {

int RemainingMs(const QDeadlineTimer &deadline)
{
    // Clamped at 0 so a negative remaining time never reaches the waits.
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

RunningCli::RunningCli(const std::vector<std::string> &arguments, const std::string &input)
{
    argv_.push_back(TIDEMARK_CLI_PATH);
    argv_.insert(argv_.end(), arguments.begin(), arguments.end());
    // These point into argv_'s strings, so argv_ must not change size afterwards or they would
    // dangle.
    for (std::string &argument : argv_)
        argvPointers_.push_back(argument.data());
    // execv needs the list ended by a null pointer.
    argvPointers_.push_back(nullptr);

    // QProcess hands arguments to the child as UTF-8 text, but the command
    // line takes bytes (a message may hold any byte). The child therefore
    // runs the program with the argument bytes as they are, after QProcess
    // has set up its standard streams; QProcess's own exec (and so any
    // argument list given to it) is never reached.
    process_.setChildProcessModifier([this] {
        ::execv(argvPointers_[0], argvPointers_.data());
        ::_exit(127);
    });
    process_.start(QString::fromUtf8(TIDEMARK_CLI_PATH), {});
    if (!process_.waitForStarted(10000))
        result_.err = "[not started: " + process_.errorString().toStdString() + "]";
    process_.write(input.data(), static_cast<qint64>(input.size()));
    // Written now: the test may wait on something else before it reads.
    while (process_.bytesToWrite() > 0 && process_.waitForBytesWritten(5000)) {}
    // Closing the write end gives the child end-of-file on standard input.
    process_.closeWriteChannel();
}

RunningCli::~RunningCli()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void RunningCli::Collect()
{
    result_.out += process_.readAllStandardOutput().toStdString();
    result_.err += process_.readAllStandardError().toStdString();
}

std::string RunningCli::WaitForErrLine(const std::string &text, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit.count());
    while (true) {
        Collect();
        const size_t at = result_.err.find(text);
        // A match counts only once its line has ended. Example: err "x\nlistening on a:5\n" gives
        // at 2, end 17, begin 1, first 2, so the line returned is "listening on a:5".
        const size_t end = at == std::string::npos ? at : result_.err.find('\n', at);
        if (end != std::string::npos) {
            const size_t begin = result_.err.rfind('\n', at);
            const size_t first = begin == std::string::npos ? 0 : begin + 1;
            return result_.err.substr(first, end - first);
        }
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return {};
        // Waits at most 50 ms at a time so the deadline and the child's state are checked again
        // often.
        process_.waitForReadyRead(std::min(RemainingMs(deadline), 50));
    }
}

void RunningCli::Interrupt()
{
    Signal(SIGINT);
}

void RunningCli::Signal(int number)
{
    // Signals only a running child.
    if (process_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(process_.processId()), number);
}

CliResult RunningCli::Finish(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit.count());
    while (process_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process_.waitForFinished(std::min(RemainingMs(deadline), 50));
        Collect();
    }
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
        result_.err += "\n[killed: time limit]";
    }
    Collect();
    // A crash or a failed start gives exitStatus -1 rather than an exit code.
    const bool exited = process_.exitStatus() == QProcess::NormalExit && process_.error() != QProcess::FailedToStart;
    result_.exitStatus = exited ? process_.exitCode() : -1;
    return result_;
}

std::string ListeningPort(RunningCli &listener)
{
    const std::string line = listener.WaitForErrLine("listening on ", std::chrono::seconds(10));
    // The last colon, so an IPv6 address with colons of its own still leaves only the port.
    const size_t colon = line.rfind(':');
    return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

CliResult RunCli(const std::vector<std::string> &arguments, const std::string &input, std::chrono::milliseconds limit)
{
    return RunningCli(arguments, input).Finish(limit);
}

#pragma once
// Runs the built tidemark-cli as a child process (QProcess) with its standard
// streams on pipes. Every run is bounded in time: a child still running at
// its limit is killed (by its own process) and the test fails.

#include <QProcess>

#include <chrono>
#include <string>
#include <vector>

struct CliResult {
    int exitStatus = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs to the end, with `input` on standard input.
CliResult RunCli(const std::vector<std::string> &arguments, const std::string &input = {},
                 std::chrono::milliseconds limit = std::chrono::seconds(20));

class RunningCli;

// The port of a listen run, from its "listening on ADDRESS:PORT" line; empty
// when none came within ten seconds.
std::string ListeningPort(RunningCli &listener);

// A child that runs while the test does something else.
class RunningCli {
public:
    explicit RunningCli(const std::vector<std::string> &arguments, const std::string &input = {});
    ~RunningCli();
    RunningCli(const RunningCli &) = delete;
    RunningCli &operator=(const RunningCli &) = delete;

    // Reads standard error until it holds a full line containing `text`;
    // that line, or empty when the limit passed first.
    std::string WaitForErrLine(const std::string &text, std::chrono::milliseconds limit);
    // Ctrl-C: SIGINT to the child.
    void Interrupt();
    // Sends the child a signal: SIGSTOP and SIGCONT pause and resume it.
    void Signal(int number);
    // Waits for the end; kills the child if the limit passes first.
    CliResult Finish(std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    void Collect();

    // The arguments as bytes, for the child's exec (see the constructor).
    std::vector<std::string> argv_;
    std::vector<char *> argvPointers_;
    QProcess process_;
    CliResult result_;
};

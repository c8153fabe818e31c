#pragma once
// Runs the built tidemark-cli as a child process with its standard streams
// on pipes. Every run is bounded in time: a child still running at its limit
// is killed (by its own process id) and the test fails.

#include <sys/types.h>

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

// A child that runs while the test does something else.
class RunningCli {
public:
    explicit RunningCli(const std::vector<std::string> &arguments);
    ~RunningCli();
    RunningCli(const RunningCli &) = delete;
    RunningCli &operator=(const RunningCli &) = delete;

    // Reads standard error until it holds a full line containing `text`;
    // that line, or empty when the limit passed first.
    std::string WaitForErrLine(const std::string &text, std::chrono::milliseconds limit);
    void Interrupt();
    // Sends the child a signal: SIGSTOP and SIGCONT pause and resume it.
    void Signal(int number);
    // Waits for the end; kills the child if the limit passes first.
    CliResult Finish(std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    // Moves what the pipes hold into the buffers; false once both are closed.
    bool Pump(std::chrono::milliseconds wait);

    pid_t pid_ = -1;
    int inFd_ = -1, outFd_ = -1, errFd_ = -1;
    std::string input_;
    size_t inputWritten_ = 0;
    CliResult result_;
    friend CliResult RunCli(const std::vector<std::string> &, const std::string &, std::chrono::milliseconds);
};

#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

void ClosePipe(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

RunningCli::RunningCli(const std::vector<std::string> &arguments)
{
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{TIDEMARK_CLI_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char *> argvPointers;
    for (std::string &argument : argv)
        argvPointers.push_back(argument.data());
    argvPointers.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execv(argvPointers[0], argvPointers.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    inFd_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    fcntl(inFd_, F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN); // a child that stops reading must not end the test
}

RunningCli::~RunningCli()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    ClosePipe(inFd_);
    ClosePipe(outFd_);
    ClosePipe(errFd_);
}

bool RunningCli::Pump(std::chrono::milliseconds wait)
{
    pollfd fds[3];
    nfds_t count = 0;
    if (outFd_ >= 0)
        fds[count++] = {outFd_, POLLIN, 0};
    if (errFd_ >= 0)
        fds[count++] = {errFd_, POLLIN, 0};
    if (inFd_ >= 0)
        fds[count++] = {inFd_, POLLOUT, 0};
    if (count == 0)
        return false;
    if (poll(fds, count, static_cast<int>(wait.count())) <= 0)
        return true;
    for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].revents == 0)
            continue;
        if (fds[i].fd == inFd_) {
            const ssize_t written = write(inFd_, input_.data() + inputWritten_, input_.size() - inputWritten_);
            if (written > 0)
                inputWritten_ += static_cast<size_t>(written);
            if (written < 0 || inputWritten_ == input_.size())
                ClosePipe(inFd_);
            continue;
        }
        char buffer[65536];
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        const bool isOut = fds[i].fd == outFd_;
        if (got <= 0)
            ClosePipe(isOut ? outFd_ : errFd_);
        else
            (isOut ? result_.out : result_.err).append(buffer, static_cast<size_t>(got));
    }
    return true;
}

std::string RunningCli::WaitForErrLine(const std::string &text, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const size_t at = result_.err.find(text);
        if (at != std::string::npos) {
            const size_t end = result_.err.find('\n', at);
            if (end != std::string::npos) {
                const size_t begin = result_.err.rfind('\n', at);
                return result_.err.substr(begin == std::string::npos ? 0 : begin + 1,
                                          end - (begin == std::string::npos ? 0 : begin + 1));
            }
        }
        if (!Pump(std::chrono::milliseconds(50)))
            break;
    }
    return {};
}

void RunningCli::Interrupt()
{
    Signal(SIGINT);
}

void RunningCli::Signal(int number)
{
    if (pid_ > 0)
        kill(pid_, number);
}

CliResult RunningCli::Finish(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && Pump(std::chrono::milliseconds(50))) {
    }
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    if (done == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        result_.err += "\n[killed: time limit]";
    }
    pid_ = -1;
    result_.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result_;
}

CliResult RunCli(const std::vector<std::string> &arguments, const std::string &input, std::chrono::milliseconds limit)
{
    RunningCli cli(arguments);
    cli.input_ = input;
    if (input.empty())
        ClosePipe(cli.inFd_);
    return cli.Finish(limit);
}

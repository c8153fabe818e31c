#pragma once
// Shared helpers of the transport tests.

#include "net/IdException.h"
#include "net/IdStack.h"
#include "tests/support/ScopedHostName.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>
#include <memory>
#include <string>

// Runs action and returns the message of the exception of class E it
// raises; fails the test when it raises nothing or something else.
template <class E>
std::string MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const E &error) {
        return error.Message();
    } catch (const std::exception &other) {
        ADD_FAILURE() << "unexpected exception: " << other.what();
        return {};
    }
    ADD_FAILURE() << "no exception raised";
    return {};
}

// Open descriptors of this process.
inline int OpenDescriptorCount()
{
    int count = 0;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

inline std::string SocketErrorText(int code, const std::string &text)
{
    return "Socket Error # " + std::to_string(code) + "\r\n" + text;
}

// Installs a stack class for one test and restores the previous one.
class ScopedStackClass {
public:
    explicit ScopedStackClass(TIdStackClass stackClass) : previous_(SetDefaultStackClass(std::move(stackClass))) {}
    ~ScopedStackClass() { SetDefaultStackClass(std::move(previous_)); }

private:
    TIdStackClass previous_;
};

template <class Stack>
ScopedStackClass UseStack()
{
    return ScopedStackClass([] { return std::unique_ptr<TIdStack>(new Stack); });
}

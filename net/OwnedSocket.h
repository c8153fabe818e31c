/*
 * Holds one descriptor with move-only ownership. Moving leaves the source at -1, so only one
 * object closes the descriptor.
 */
#pragma once
// A socket descriptor that is closed when its owner goes.

#include <unistd.h>
#include <utility>

class OwnedSocket {
public:
    OwnedSocket() = default;
    explicit OwnedSocket(int descriptor) : descriptor_(descriptor) {}
    ~OwnedSocket() { Reset(); }
    OwnedSocket(OwnedSocket &&other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    OwnedSocket &operator=(OwnedSocket &&other) noexcept
    {
        // Without this check, a self-move would close the very descriptor it keeps.
        if (this != &other) {
            Reset();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    OwnedSocket(const OwnedSocket &) = delete;
    OwnedSocket &operator=(const OwnedSocket &) = delete;

    int Get() const { return descriptor_; }
    bool IsOpen() const { return descriptor_ >= 0; }
    // Can be called repeatedly; after the first call it closes nothing more.
    void Reset()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};

#pragma once
// A set of at most 64 sockets, guarded by its own lock, that can be waited
// on for readability.

#include "net/IdStack.h"

#include <mutex>
#include <vector>

class TIdSocketList {
public:
    static constexpr int32_t MaxSockets = 64;

    // Raises EIdStackSetSizeExceeded ("Set Size Exceeded.") when full.
    void Add(TIdStackSocketHandle socket);
    void Remove(TIdStackSocketHandle socket);
    bool Contains(TIdStackSocketHandle socket) const;
    int32_t Count() const;
    // Raises EIdStackSetSizeExceeded for an index outside the list.
    TIdStackSocketHandle Item(int32_t index) const;

    // Whether any socket of the set becomes readable within timeout
    // milliseconds (-2: no limit). The wait works on a copy of the set, so the
    // list itself is neither changed nor locked while waiting. A failing wait
    // raises the socket error: 10022 for any other negative timeout, 10009
    // when a socket of the set is no longer open.
    bool WaitAnyReadable(int32_t timeout) const;

private:
    mutable std::mutex lock_;
    std::vector<TIdStackSocketHandle> sockets_;
};

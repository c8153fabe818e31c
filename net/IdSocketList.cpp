#include "net/IdSocketList.h"

#include "net/IdException.h"
#include "net/IdSocketError.h"

#include <algorithm>
#include <poll.h>

// poll rather than select: select's fixed-size sets cannot hold socket
// numbers of 1024 and above, and writing such a number would overrun them.

void TIdSocketList::Add(TIdStackSocketHandle socket)
{
    std::lock_guard guard(lock_);
    if (static_cast<int32_t>(sockets_.size()) >= MaxSockets)
        throw EIdStackSetSizeExceeded();
    if (std::find(sockets_.begin(), sockets_.end(), socket) == sockets_.end())
        sockets_.push_back(socket);
}

void TIdSocketList::Remove(TIdStackSocketHandle socket)
{
    std::lock_guard guard(lock_);
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), socket), sockets_.end());
}

bool TIdSocketList::Contains(TIdStackSocketHandle socket) const
{
    std::lock_guard guard(lock_);
    return std::find(sockets_.begin(), sockets_.end(), socket) != sockets_.end();
}

int32_t TIdSocketList::Count() const
{
    std::lock_guard guard(lock_);
    return static_cast<int32_t>(sockets_.size());
}

TIdStackSocketHandle TIdSocketList::Item(int32_t index) const
{
    std::lock_guard guard(lock_);
    if (index < 0 || index >= static_cast<int32_t>(sockets_.size()))
        throw EIdStackSetSizeExceeded();
    return sockets_[static_cast<size_t>(index)];
}

bool TIdSocketList::WaitAnyReadable(int32_t timeout) const
{
    std::vector<pollfd> set;
    {
        std::lock_guard guard(lock_);
        for (TIdStackSocketHandle socket : sockets_)
            set.push_back(pollfd{socket, POLLIN, 0});
    }
    const int result = CheckSocketResult(::poll(set.data(), set.size(), timeout < 0 ? -1 : timeout));
    if (result == 0)
        return false;
    // A socket with an error or a hang-up is readable too: the read that
    // follows reports what happened.
    return std::any_of(set.begin(), set.end(), [](const pollfd &entry) { return entry.revents & (POLLIN | POLLERR | POLLHUP); });
}

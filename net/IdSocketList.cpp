#include "net/IdSocketList.h"

#include "net/IdException.h"
#include "net/IdSocketError.h"

#include <algorithm>
#include <cerrno>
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

namespace {
// -2 waits without limit; other negative times are refused as select refuses
// a negative time limit, rather than taken as "no limit".
int PollTimeout(int32_t timeout)
{
    if (timeout == -2)
        return -1;
    if (timeout < 0)
        RaiseSocketErrorCode(SocketErrorFromErrno(EINVAL));
    return timeout;
}
} // namespace

bool TIdSocketList::WaitAnyReadable(int32_t timeout) const
{
    const int pollTimeout = PollTimeout(timeout);
    std::vector<pollfd> set;
    {
        std::lock_guard guard(lock_);
        for (TIdStackSocketHandle socket : sockets_)
            set.push_back(pollfd{socket, POLLIN, 0});
    }
    const int result = CheckSocketResult(::poll(set.data(), set.size(), pollTimeout));
    if (result == 0)
        return false;
    // A descriptor that is no longer open fails the wait, as select fails on
    // it, instead of answering at once that nothing arrived.
    if (std::any_of(set.begin(), set.end(), [](const pollfd &entry) { return entry.revents & POLLNVAL; }))
        RaiseSocketErrorCode(SocketErrorFromErrno(EBADF));
    // A socket with an error or a hang-up is readable too: the read that
    // follows reports what happened.
    return std::any_of(set.begin(), set.end(), [](const pollfd &entry) { return entry.revents & (POLLIN | POLLERR | POLLHUP); });
}

/*
 * Polls one descriptor for the deadline's remaining time, raising on poll failure and returning 0
 * on timeout.
 */
#include "net/SocketWait.h"

#include "net/StreamErrors.h"

#include <cerrno>
#include <poll.h>

short WaitForSocket(int socket, short events, const Deadline &deadline)
{
    pollfd entry{socket, events, 0};
    const int ready = ::poll(&entry, 1, deadline.RemainingMs());
    if (ready < 0)
        RaiseStreamSocketError(errno);
    return ready == 0 ? 0 : entry.revents;
}

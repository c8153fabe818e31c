#pragma once
// Waiting for a socket with a deadline.

#include "net/Deadline.h"

// Polls socket for events until deadline; returns the events that occurred,
// 0 when the time ran out. An interrupted wait raises the socket error for
// EINTR, so a stop request by signal ends the operation.
short WaitForSocket(int socket, short events, const Deadline &deadline);

#pragma once
// Types shared by the transport and the layers above it.

#include <cstdint>
#include <vector>

// The transport's payload: one byte per character of an 8-bit text, no terminator.
using TIdBytes = std::vector<uint8_t>;

#pragma once
// How messages are delimited on a byte stream (RFC 6587). The framing knows
// nothing of message formats: a message is a run of bytes.
//
//   octet counting    "<LEN> <MSG>", LEN the decimal byte count of MSG; any
//                     byte may appear in MSG (the default)
//   non-transparent   MSG followed by LF; an LF inside MSG ends the message
//                     early at the receiver, so MSG is sent as it is

#include <optional>
#include <string>
#include <string_view>

enum class StreamFraming { OctetCounting, NonTransparent };

// Appends message, framed, to out (which is not cleared).
void AppendFrame(std::string &out, std::string_view message, StreamFraming framing);

// The framed bytes of one message.
std::string Frame(std::string_view message, StreamFraming framing);

// "octet-counting" and "non-transparent", the names the command line uses.
std::string_view StreamFramingName(StreamFraming framing);
std::optional<StreamFraming> StreamFramingFromName(std::string_view name);

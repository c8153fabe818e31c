#pragma once
// Reading bytes as UTF-8 without converting them: where a valid sequence
// starts and how long it is. Overlong forms, surrogates and code points
// above U+10FFFF are not valid.

#include <cstddef>
#include <string_view>

// Length (1 to 4) of the valid UTF-8 sequence starting at `at`, or 0 when the
// byte there does not start one. `at` must lie inside the text.
size_t Utf8SequenceLength(std::string_view text, size_t at) noexcept;

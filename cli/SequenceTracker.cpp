/*
 * Keeps the sequence accounting in a ring of bits, one per number modulo kWindow, plus counters. A
 * new highest number first clears the slots it takes over, so a bit left from a number kWindow
 * earlier is not read as a duplicate. FindSequenceNumber pulls the number out of a message text.
 */
#include "cli/SequenceTracker.h"

#include <algorithm>

namespace {

constexpr uint64_t kBitsPerWord = 64;
constexpr size_t kMostDigits = 19; // the largest 19-digit number fits 64 bits

} // namespace

SequenceTracker::SequenceTracker() : seen_(kWindow / kBitsPerWord, 0) {}

bool SequenceTracker::Seen(uint64_t number) const
{
    const uint64_t slot = number % kWindow;
    return (seen_[slot / kBitsPerWord] >> (slot % kBitsPerWord)) & 1u;
}

void SequenceTracker::MarkSeen(uint64_t number)
{
    const uint64_t slot = number % kWindow;
    seen_[slot / kBitsPerWord] |= uint64_t{1} << (slot % kBitsPerWord);
}

void SequenceTracker::ClearSlots(uint64_t from, uint64_t to)
{
    // A span of kWindow numbers or more covers every slot, so the whole ring is zeroed at once.
    if (to - from >= kWindow - 1) {
        std::fill(seen_.begin(), seen_.end(), 0);
        return;
    }
    for (uint64_t number = from; number <= to;) {
        const uint64_t slot = number % kWindow;
        // A whole word is zeroed when the slot starts a word and 64 or more numbers remain;
        // kWindow is a multiple of 64, so this alignment holds across the wrap.
        if (slot % kBitsPerWord == 0 && to - number + 1 >= kBitsPerWord) {
            seen_[slot / kBitsPerWord] = 0;
            number += kBitsPerWord;
        } else {
            seen_[slot / kBitsPerWord] &= ~(uint64_t{1} << (slot % kBitsPerWord));
            ++number;
        }
    }
}

void SequenceTracker::Record(uint64_t number)
{
    if (number == 0)
        return;
    // With highest 2, recording 5 clears slots 3 to 5 and marks 5; 3 and 4 stay unmarked, so if
    // they come later they count as out of order.
    if (number > highest_) {
        ClearSlots(highest_ + 1, number);
        highest_ = number;
    } else if (highest_ - number >= kWindow) {
        ++outOfOrder_; // too far back to remember; taken as not seen before
        ++distinct_;
        return;
    } else if (Seen(number)) {
        ++duplicated_;
        return;
    } else {
        ++outOfOrder_;
    }
    MarkSeen(number);
    ++distinct_;
}

uint64_t SequenceTracker::Missing(uint64_t expectedLast) const
{
    const uint64_t last = std::max(highest_, expectedLast);
    // Each distinct arrival fills one gap: highest 10 with 8 distinct and expectedLast 12 gives 12
    // - 8 = 4 missing.
    return last > distinct_ ? last - distinct_ : 0;
}

std::optional<uint64_t> FindSequenceNumber(std::string_view text)
{
    constexpr std::string_view kMark = "seq=";
    // A "seq=" not followed by a digit is skipped and the search goes on, so "seq=x seq=42" yields
    // 42.
    for (size_t at = text.find(kMark); at != std::string_view::npos; at = text.find(kMark, at + 1)) {
        size_t position = at + kMark.size();
        if (position >= text.size() || text[position] < '0' || text[position] > '9')
            continue;
        uint64_t number = 0;
        for (size_t digits = 0; position < text.size() && digits < kMostDigits; ++position, ++digits) {
            const char c = text[position];
            if (c < '0' || c > '9')
                break;
            number = number * 10 + static_cast<uint64_t>(c - '0');
        }
        return number;
    }
    return std::nullopt;
}

#pragma once
// What the auto-sender did since its last Start: messages that went out,
// sends that failed, and ticks skipped because the previous stream send was
// still under way (so a slow peer never piles up a queue of messages).

#include <QString>

#include <cstdint>

struct AutoSenderTally {
    int64_t sent = 0;
    int64_t failed = 0;
    int64_t skipped = 0;

    // "Since Start: 12 sent, 1 failed", with ", 3 skipped" when any were.
    QString Text() const;
};

/*
 * Counts each message before anything else, so Received and CountReached stay right even with
 * --quiet. In that case decoding is skipped unless --seq needs the message text. A decoded message
 * feeds the sequence tracker and the JSON line, which reuses line_'s buffer between messages.
 */
#include "cli/ListenReport.h"

#include "cli/JsonText.h"
#include "cli/Output.h"

ListenReport::ListenReport(const ListenSettings &settings) : settings_(settings) {}

void ListenReport::Handle(std::string_view bytes, const std::string &sender)
{
    ++received_;
    if (settings_.quiet && !settings_.sequence)
        return;
    const ReceivedMessage message = decoder_.Decode(bytes, sender);
    if (settings_.sequence) {
        if (const auto number = FindSequenceNumber(message.msg))
            tracker_.Record(*number);
    }
    if (!settings_.quiet) {
        line_.clear();
        AppendMessageJson(line_, message, true);
        line_ += '\n';
        WriteOut(line_);
    }
}

bool ListenReport::CountReached() const
{
    return settings_.count && received_ >= static_cast<uint64_t>(*settings_.count);
}

std::string ListenReport::SequenceLine() const
{
    if (!settings_.sequence)
        return {};
    const auto number = [](uint64_t value) { return std::to_string(value); };
    // Without --count the tracker is given 0, meaning no expected total.
    const uint64_t expected = settings_.count ? static_cast<uint64_t>(*settings_.count) : 0;
    return "received " + number(received_) + ", missing " + number(tracker_.Missing(expected)) + ", duplicated "
           + number(tracker_.Duplicated()) + ", out of order " + number(tracker_.OutOfOrder()) + "\n";
}

#pragma once
// Argument parsing for one subcommand, on top of QCommandLineParser.
//
// Arguments are handed to the parser as Latin-1, one character per byte, and
// read back the same way, so a message or host name given on the command
// line reaches the datagram byte for byte, whatever the locale.

#include <QCommandLineParser>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Exit statuses every subcommand uses.
namespace ExitStatus {
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1; // a failed send or another run-time failure
inline constexpr int kUsage = 2;   // bad arguments; nothing was done
} // namespace ExitStatus

// Bad arguments: reported with a hint to --help, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandHelp {
    std::string name;        // "send"
    std::string arguments;   // "[message...]"
    std::string description; // what the subcommand does, a few lines
    std::string details;     // shown after the options: names, examples
};

class CommandLine {
public:
    explicit CommandLine(CommandHelp help);

    // valueName empty: a switch without value.
    void AddOption(const std::string &name, const std::string &description, const std::string &valueName = {},
                   const std::string &defaultValue = {});

    // Raises UsageError for unknown options or missing values. Returns false
    // when --help was given; the help text has then been printed.
    bool Parse(const std::vector<std::string> &arguments);

    bool IsSet(const std::string &name) const;
    // The option's value (its default when not given), as bytes.
    std::string Value(const std::string &name) const;
    std::optional<std::string> ValueIfSet(const std::string &name) const;
    // Options that mean something only with another one: the first of them
    // that is given raises UsageError "--OPTION needs NEEDED".
    void RefuseUnless(std::span<const char *const> options, const std::string &needed) const;
    // The option's value read as an integer the way the window reads its
    // number fields (decimal, or hexadecimal after $, x or 0x). Raises
    // UsageError naming the option when it does not convert or lies below
    // `lowest` or above `highest`.
    int32_t IntegerValue(const std::string &name, int32_t lowest = INT32_MIN,
                         std::optional<int32_t> highest = std::nullopt) const;
    std::vector<std::string> Positional() const;

    std::string HelpText() const;

private:
    CommandHelp help_;
    QCommandLineParser parser_;
};

std::string ToBytes(const QString &latin1Text);

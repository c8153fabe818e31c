/*
 * Wraps QCommandLineParser for one subcommand. The constructor registers --help and the positional
 * entry from the CommandHelp, and AddOption registers every further option; the readers IsSet,
 * Value and Positional give meaningful results only after Parse. Every string crosses into and out
 * of Qt as Latin-1 through FromBytes and ToBytes, so each byte is one character and comes back
 * unchanged. Parser errors and bad integers surface as UsageError naming the option. HelpText
 * rewrites the parser's help around the subcommand's name and details.
 */
#include "cli/CommandLine.h"

#include "base/Exceptions.h"
#include "base/IntConvert.h"

#include <cstdio>

namespace {

// Each byte becomes the character with the same Latin-1 code, so ToBytes gives back exactly these
// bytes.
QString FromBytes(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

// Only characters up to U+00FF map back one to one; strings built by FromBytes never hold others.
std::string ToBytes(const QString &latin1Text)
{
    const QByteArray bytes = latin1Text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

CommandLine::CommandLine(CommandHelp help) : help_(std::move(help))
{
    parser_.setApplicationDescription(FromBytes(help_.description));
    // A single dash word such as -count is read as the long option count, not as the letters c, o,
    // u, n, t.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(QCommandLineOption({"h", "help"}, "Show this help and exit."));
    if (!help_.arguments.empty())
        parser_.addPositionalArgument("arguments", {}, FromBytes(help_.arguments));
}

void CommandLine::AddOption(const std::string &name, const std::string &description,
                            const std::string &valueName, const std::string &defaultValue)
{
    QCommandLineOption option(FromBytes(name), FromBytes(description));
    // The value name is what makes the option take a value; a default given without a value name
    // is dropped.
    if (!valueName.empty()) {
        option.setValueName(FromBytes(valueName));
        if (!defaultValue.empty())
            option.setDefaultValue(FromBytes(defaultValue));
    }
    parser_.addOption(option);
}

bool CommandLine::Parse(const std::vector<std::string> &arguments)
{
    // The parser takes the first element as the program name, so the subcommand's name goes there
    // and the user's arguments follow.
    QStringList list{FromBytes("tidemark-cli " + help_.name)};
    for (const std::string &argument : arguments)
        list << FromBytes(argument);
    // Unknown options and missing values make parse fail, and its error text becomes the
    // UsageError message.
    if (!parser_.parse(list))
        throw UsageError(ToBytes(parser_.errorText()));
    // --help is looked at only after a successful parse, so a bad option next to --help still
    // raises UsageError.
    if (parser_.isSet("help")) {
        const std::string text = HelpText();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return false;
    }
    return true;
}

bool CommandLine::IsSet(const std::string &name) const
{
    return parser_.isSet(FromBytes(name));
}

void CommandLine::RefuseUnless(std::span<const char *const> options, const std::string &needed) const
{
    for (const char *option : options) {
        if (IsSet(option))
            throw UsageError("--" + std::string(option) + " needs " + needed);
    }
}

std::string CommandLine::Value(const std::string &name) const
{
    return ToBytes(parser_.value(FromBytes(name)));
}

std::optional<std::string> CommandLine::ValueIfSet(const std::string &name) const
{
    if (!IsSet(name))
        return std::nullopt;
    return Value(name);
}

int32_t CommandLine::IntegerValue(const std::string &name, int32_t lowest, std::optional<int32_t> highest) const
{
    int32_t value = 0;
    try {
        value = StrToInt(Value(name));
    } catch (const Exception &error) {
        throw UsageError("--" + name + ": " + error.Message());
    }
    // With a highest bound both limits are named in one message, e.g. lowest 1, highest 100 and
    // value 0 give "must be 1 to 100"; the default lowest INT32_MIN makes the next check never
    // fire.
    if (highest && (value < lowest || value > *highest))
        throw UsageError("--" + name + ": must be " + std::to_string(lowest) + " to " + std::to_string(*highest));
    if (value < lowest)
        throw UsageError("--" + name + ": must be " + std::to_string(lowest) + " or more");
    return value;
}

std::vector<std::string> CommandLine::Positional() const
{
    std::vector<std::string> values;
    for (const QString &value : parser_.positionalArguments())
        values.push_back(ToBytes(value));
    return values;
}

std::string CommandLine::HelpText() const
{
    // The parser's own text starts with a usage line naming no program; ours
    // names the subcommand.
    std::string text = ToBytes(parser_.helpText());
    const size_t firstLineEnd = text.find('\n');
    std::string usage = "Usage: tidemark-cli " + help_.name + " [options]";
    if (!help_.arguments.empty())
        usage += " " + help_.arguments;
    // If the text held no line break, firstLineEnd is npos and the whole text is replaced by the
    // usage line.
    text.replace(0, firstLineEnd, usage);
    // Without a description of its own, the positional entry adds an empty
    // "Arguments:" block; the details below say what the arguments are.
    const size_t argumentsBlock = text.find("\nArguments:\n");
    if (argumentsBlock != std::string::npos)
        text.erase(argumentsBlock + 1);
    // Trailing line breaks are trimmed so that exactly one blank line separates the options from
    // the details.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text + "\n\n" + help_.details;
}

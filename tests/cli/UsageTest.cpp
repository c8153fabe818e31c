// Command-line conventions: help, version, exit status 2 for bad usage.

#include "tests/cli/CliProcess.h"

#include <gtest/gtest.h>

TEST(CliUsage, HelpAndVersionSucceedOnStandardOutput)
{
    // The top-level help must succeed and include examples.
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("Examples:"), std::string::npos);

    // Every command's help must name the command in its usage line and give examples.
    for (const char *command : {"send", "encode", "decode", "listen"}) {
        const CliResult commandHelp = RunCli({command, "--help"});
        EXPECT_EQ(commandHelp.exitStatus, 0) << command;
        EXPECT_NE(commandHelp.out.find(std::string("Usage: tidemark-cli ") + command), std::string::npos) << command;
        EXPECT_NE(commandHelp.out.find("Examples:"), std::string::npos) << command;
    }

    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // The version is the whole standard output: name, version and a newline.
    EXPECT_EQ(version.out, "tidemark-cli 2.0.0\n");
}

TEST(CliUsage, BadUsageExitsWithTwoAndSaysWhyOnStandardError)
{
    // Each case gives arguments that must be refused, and text that must appear in the error.
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Some expected texts are only the option's name, so those checks pin down which option is
    // blamed without fixing the exact wording. Other cases quote the message in full, such as the
    // rules of each transport, the format limits on field lengths and characters, and the
    // structured-data syntax.
    const Case cases[] = {
        {{}, "a command is missing"},
        {{"transmit"}, "unknown command 'transmit'"},
        {{"send", "--colour", "x"}, "colour"},
        {{"send", "--port"}, "port"},
        {{"encode", "--facility", "syslogd2", "x"}, "unknown facility 'syslogd2'"},
        {{"encode", "--severity", "8", "x"}, "unknown severity '8'"},
        {{"encode", "--count", "0", "x"}, "--count"},
        {{"encode", "--interval", "-5", "x"}, "--interval"},
        {{"encode", "--interval", "soon", "x"}, "'soon' is not a valid integer value"},
        {{"listen", "--port", "65536"}, "--port"},
        {{"listen", "extra"}, "no arguments"},
        {{"send", "--rate", "0", "x"}, "--rate: '0' is not a number of messages per second above 0"},
        {{"send", "--rate", "-5", "x"}, "--rate: '-5'"},
        {{"send", "--rate", "fast", "x"}, "--rate: 'fast'"},
        {{"send", "--rate", "", "x"}, "--rate: ''"},
        {{"send", "--rate", "1e5", "x"}, "--rate: '1e5'"},
        {{"send", "--rate", "0.0", "x"}, "--rate: '0.0'"},
        {{"send", "--rate", ".5", "x"}, "--rate: '.5'"},
        {{"send", "--rate", "nan", "x"}, "--rate: 'nan'"},
        {{"send", "--rate", "100", "--interval", "10", "x"}, "--rate and --interval cannot be used together"},
        {{"encode", "--rate", "-1", "x"}, "--rate"},
        {{"listen", "--rcvbuf", "0"}, "--rcvbuf"},
        {{"listen", "--rcvbuf", "big"}, "'big' is not a valid integer value"},
        // Transports and their options.
        {{"send", "--transport", "sctp", "x"}, "--transport: 'sctp' is none of udp, tcp, tls"},
        {{"send", "--transport", "tcp", "--framing", "lf", "x"}, "--framing: 'lf'"},
        {{"send", "--framing", "non-transparent", "x"}, "--framing needs --transport tcp or tls"},
        {{"send", "--transport", "tcp", "--insecure", "x"}, "--insecure needs --transport tls"},
        {{"encode", "--ca-file", "ca.pem", "x"}, "--ca-file needs --transport tls"},
        {{"send", "--transport", "tls", "--key-file", "me.key", "x"}, "--key-file needs --cert-file"},
        {{"send", "--ip-version", "5", "x"}, "--ip-version: '5' is neither 4 nor 6"},
        {{"listen", "--transport", "tls", "--cert-file", "server.pem"},
         "--transport tls needs --cert-file and --key-file"},
        {{"listen", "--transport", "tcp", "--ca-file", "ca.pem"}, "--ca-file needs --transport tls"},
        // What RFC 5424 forbids, and options the format has no room for.
        {{"send", "--format", "rfc5425", "x"}, "--format: 'rfc5425' is neither rfc3164 nor rfc5424"},
        {{"send", "--format", "rfc5424", "--app-name", std::string(49, 'a'), "x"}, "APP-NAME is longer than 48"},
        {{"send", "--format", "rfc5424", "--app-name", "my app", "x"}, "--app-name: APP-NAME has a character outside"},
        {{"send", "--app-name", "caf\xC3\xA9", "x"}, "--app-name: APP-NAME has a character outside"},
        {{"send", "--format", "rfc5424", "--procid", std::string(129, '1'), "x"}, "PROCID is longer than 128"},
        {{"send", "--format", "rfc5424", "--msgid", std::string(33, 'm'), "x"}, "MSGID is longer than 32"},
        {{"send", "--format", "rfc5424", "--hostname", "h\xC3\xA9", "x"}, "--hostname: "},
        {{"send", "--format", "rfc5424", "--sd", "[a b=c]", "x"}, "--sd: structured data: expected '\"'"},
        {{"send", "--format", "rfc5424", "--sd", "[a k=\"v]\"]", "x"}, "--sd: structured data: "},
        {{"send", "--format", "rfc5424", "--sd", "[a@x k=\"v\"]", "x"}, "--sd: structured data: "},
        {{"send", "--format", "rfc5424", "--sd", "[a][a]", "x"}, "SD-ID \"a\" appears more than once"},
        {{"send", "--format", "rfc5424", "--sd", "[a] [b]", "x"}, "--sd: structured data: "},
        {{"send", "--format", "rfc5424", "--sd", "", "x"}, "--sd: structured data: "},
        {{"send", "--format", "rfc5424", "--bom", "caf\xE9"}, "the message cannot be sent: "},
        {{"send", "--sd", "[a]", "x"}, "--sd needs --format rfc5424"},
        {{"send", "--msgid", "M", "x"}, "--msgid needs --format rfc5424"},
        {{"send", "--procid", "42", "x"}, "--procid needs --app-name"},
    };
    for (const Case &c : cases) {
        // Runs with no standard input, so a case can only fail through its arguments.
        const CliResult result = RunCli(c.arguments);
        // Exit status 2 marks bad usage, unlike status 1 for runtime failures, and the failure
        // message is attached to every check.
        EXPECT_EQ(result.exitStatus, 2) << c.error;
        // Bad usage must print nothing on standard output, so no partial result comes before the
        // refusal.
        EXPECT_TRUE(result.out.empty()) << c.error;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
}

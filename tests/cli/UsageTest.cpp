// Command-line conventions: help, version, exit status 2 for bad usage.

#include "tests/cli/CliProcess.h"

#include <gtest/gtest.h>

TEST(CliUsage, HelpAndVersionSucceedOnStandardOutput)
{
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("Examples:"), std::string::npos);

    for (const char *command : {"send", "encode", "decode", "listen"}) {
        const CliResult commandHelp = RunCli({command, "--help"});
        EXPECT_EQ(commandHelp.exitStatus, 0) << command;
        EXPECT_NE(commandHelp.out.find(std::string("Usage: tidemark-cli ") + command), std::string::npos) << command;
        EXPECT_NE(commandHelp.out.find("Examples:"), std::string::npos) << command;
    }

    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "tidemark-cli 2.0.0\n");
}

TEST(CliUsage, BadUsageExitsWithTwoAndSaysWhyOnStandardError)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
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
    };
    for (const Case &c : cases) {
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.exitStatus, 2) << c.error;
        EXPECT_TRUE(result.out.empty()) << c.error;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
}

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
    };
    for (const Case &c : cases) {
        const CliResult result = RunCli(c.arguments);
        EXPECT_EQ(result.exitStatus, 2) << c.error;
        EXPECT_TRUE(result.out.empty()) << c.error;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
}

#pragma once
// The four subcommands. Each takes the arguments after its name and returns
// the process exit status; bad usage is raised as UsageError.

#include <string>
#include <vector>

int RunSend(const std::vector<std::string> &arguments);
int RunEncode(const std::vector<std::string> &arguments);
int RunDecode(const std::vector<std::string> &arguments);
int RunListen(const std::vector<std::string> &arguments);

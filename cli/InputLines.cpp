/*
 * Reads a line with getline and drops one trailing CR.
 */
#include "cli/InputLines.h"

bool ReadInputLine(std::istream &input, std::string &line)
{
    if (!std::getline(input, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

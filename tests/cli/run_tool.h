#pragma once

#include "cli/cli.h"

#include <sstream>
#include <string>
#include <vector>

// The command-line tool run in the test's process, with a program folder that has no templates.
struct ToolResult {
    int code;
    std::string out;
    std::string err;
};

inline ToolResult RunTool(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = RunCli(args, in, out, err, "/nonexistent");
    return {code, out.str(), err.str()};
}

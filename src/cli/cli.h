#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The command-line face of the calculators: the same forms as the windows, driven from arguments or a
// CSV batch. Returns the exit code: 0 for a normal run, 2 for a misuse (with one line on err).
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const std::filesystem::path& programDir);

#pragma once

#include "forms/picture_painter.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The command-line face of the calculators: the same forms as the windows, driven from arguments or a
// CSV batch. Returns the exit code: 0 for a normal run, 2 for a misuse (with one line on err), 1 when
// the report or the output could not be written or memory ran out (with one line on err).
// `pictures` paints the pictures of a report; without it reports have none.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const std::filesystem::path& programDir, PicturePainter* pictures = nullptr);

// The line for standard error when standard output could not be written, with the system's reason.
std::string OutputFailure(int error);

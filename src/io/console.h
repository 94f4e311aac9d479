#pragma once

#include <string>
#include <vector>

// The command line and the standard streams of a console program, the same on every platform.

// The arguments after the program name, as UTF-8. Windows hands `argv` over in the ANSI code page, which
// cannot hold every Chinese name, so there they are read from the Unicode command line instead.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Standard input and output carry bytes as they are (no CR LF rewriting of JSON or CSV, no stop at 0x1A),
// and a console shows the output as UTF-8.
void UseBinaryConsole();

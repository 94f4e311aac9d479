#include "cli/cli.h"
#include "io/console.h"
#include "io/program_paths.h"

#include <iostream>

int main(int argc, char** argv) {
    UseBinaryConsole();
    return RunCli(CommandLineArguments(argc, argv), std::cin, std::cout, std::cerr,
                  ProgramFolder(argc > 0 ? argv[0] : nullptr));
}

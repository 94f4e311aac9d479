#include "cli/cli.h"

#include <iostream>
#include <system_error>

int main(int argc, char** argv) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) exe = std::filesystem::absolute(argv[0]);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunCli(args, std::cin, std::cout, std::cerr, exe.parent_path());
}

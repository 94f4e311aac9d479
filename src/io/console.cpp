/*
 * Gives the program its arguments and standard streams in one form on every platform. On Windows
 * the arguments come from the Unicode command line as UTF-8, and the streams switch to binary mode
 * with UTF-8 console output; elsewhere argv is copied and the streams are left alone.
 */
#include "io/console.h"

#ifdef _WIN32
#include "io/text_codec.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#ifdef _WIN32

std::vector<std::string> CommandLineArguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    // Starting at 1 skips the program name, as the other branch does; argc and argv are not used
    // on this path.
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

void UseBinaryConsole() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // An argc of 0 gives an empty list rather than a range that starts past its end.
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void UseBinaryConsole() {}

#endif

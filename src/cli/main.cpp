#include "cli/cli.h"
#include "io/console.h"
#include "io/program_paths.h"
#ifdef TC_PAINT
#include "paint/qt_log.h"
#include "paint/qt_picture_painter.h"
#endif

#include <cerrno>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    UseBinaryConsole();
    // Buffered by the stream itself: batches read and write in blocks, and a failed write shows in the
    // stream's state with the system's errno.
    std::ios::sync_with_stdio(false);
#ifdef TC_PAINT
    QuietQtWarnings();
    QtPicturePainter painter;
    PicturePainter* pictures = &painter;
#else
    PicturePainter* pictures = nullptr; // reports without pictures
#endif
    int code = RunCli(CommandLineArguments(argc, argv), std::cin, std::cout, std::cerr,
                      ProgramFolder(argc > 0 ? argv[0] : nullptr), pictures);
    // Some file systems report a lost write only when the file is closed.
#ifdef _WIN32
    const int closed = _close(1);
#else
    const int closed = ::close(STDOUT_FILENO);
#endif
    if (closed != 0 && errno != EBADF && code == 0) {
        std::cerr << OutputFailure(errno) << "\n";
        code = 1;
    }
    return code;
}

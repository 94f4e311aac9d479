#include "cli/cli.h"
#include "paint/qt_picture_painter.h"

#include <cerrno>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    // Buffered by the stream itself: batches read and write in blocks, and a failed write shows in the
    // stream's state with the system's errno.
    std::ios::sync_with_stdio(false);
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) exe = std::filesystem::absolute(argv[0]);
    const std::vector<std::string> args(argv + 1, argv + argc);
    QtPicturePainter pictures;
    int code = RunCli(args, std::cin, std::cout, std::cerr, exe.parent_path(), &pictures);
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

#pragma once

#include "calc/messages.h"
#include "forms/file_chooser.h"
#include "forms/picture_painter.h"

#include <filesystem>

// What a window gets from the program: its message boxes, its file dialog, the program directory (where
// mban/ and 导出的方案/ live) and the painter of its reports' pictures (none: reports without pictures).
struct FormContext {
    Messages& messages;
    FileChooser& files;
    std::filesystem::path programDir;
    PicturePainter* pictures = nullptr;
};

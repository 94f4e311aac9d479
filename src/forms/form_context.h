#pragma once

#include "calc/messages.h"
#include "forms/file_chooser.h"

#include <filesystem>

// What a window gets from the program: its message boxes, its file dialog and the program directory
// (where mban/ and 导出的方案/ live).
struct FormContext {
    Messages& messages;
    FileChooser& files;
    std::filesystem::path programDir;
};

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The open-file and save-file dialogs, behind an interface so that tests and the command-line tool can answer
// it.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // filter is in the form "文本文档(pz.ini)|*.ini|所有文件|*.*"; initial is the file name shown at first.
    // Returns the chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> chooseOpenFile(std::string_view filter, std::string_view initial) = 0;
    // The same for a file to write; the dialog asks before an existing file is replaced.
    virtual std::optional<std::string> chooseSaveFile(std::string_view filter, std::string_view initial) = 0;
};

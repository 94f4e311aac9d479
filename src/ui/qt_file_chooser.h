#pragma once

#include "forms/file_chooser.h"

#include <QString>

// The system's open-file and save-file dialogs.
class QtFileChooser : public FileChooser {
public:
    std::optional<std::string> chooseOpenFile(std::string_view filter, std::string_view initial) override;
    std::optional<std::string> chooseSaveFile(std::string_view filter, std::string_view initial) override;
};

// A filter of alternating names and patterns, "文本文档(pz.ini)|*.ini|所有文件|*.*", in Qt's form:
// "文本文档(pz.ini) (*.ini);;所有文件 (*.*)". Several patterns of one entry are separated by ';'.
QString QtFileFilter(std::string_view filter);

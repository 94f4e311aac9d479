#pragma once

#include "forms/file_chooser.h"

#include <QString>

#include <filesystem>

// The system's open-file and save-file dialogs, each starting in the folder last used for its kind of file
// (kept in the parameter file, when one is given).
class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(std::filesystem::path parameterFile = {})
        : m_parameterFile(std::move(parameterFile)) {}
    std::optional<std::string> chooseOpenFile(std::string_view filter, std::string_view initial) override;
    std::optional<std::string> chooseSaveFile(std::string_view filter, std::string_view initial) override;

private:
    std::optional<std::string> choose(bool save, std::string_view filter, std::string_view initial);
    std::filesystem::path m_parameterFile;
};

// A filter of alternating names and patterns, "文本文档(pz.ini)|*.ini|所有文件|*.*", in Qt's form:
// "文本文档(pz.ini) (*.ini);;所有文件 (*.*)". Several patterns of one entry are separated by ';'.
QString QtFileFilter(std::string_view filter);

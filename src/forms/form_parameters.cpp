/*
 * Saves the window's parameter section to the program's parameter file, and opens one from a file
 * the user picks, using the window's section() and keyTable() for both. An out-of-memory exception
 * becomes a FileError, so each action ends in a single message.
 */
#include "forms/form.h"

#include "io/parameter_file.h"
#include "io/program_paths.h"

#include <new>

namespace {
// The dialog's filter pairs: a caption then its pattern, separated by "|".
constexpr std::string_view kFilter = "文本文档(pz.ini)|*.ini|所有文件|*.*";
} // namespace

void Form::save() {
    std::optional<FileError> error;
    try {
        error = SaveSection(ParameterFilePath(m_context.programDir), *this, section(), keyTable());
    } catch (const std::bad_alloc&) {
        // Nothing has been renamed yet, so the file on disk is the old one.
        error = FileError{ParameterFilePath(m_context.programDir),
                          std::make_error_code(std::errc::not_enough_memory), std::string(kOutOfMemory)};
    }
    showMessage(error ? "保存失败：" + Describe(*error) : "保存成功！");
}

void Form::open() {
    // The dialog starts at the file opened last, or at the program's parameter file before
    // anything has been opened.
    const std::string initial =
        m_lastOpened.empty() ? PathText(ParameterFilePath(m_context.programDir)) : m_lastOpened;
    const std::optional<std::string> chosen = m_context.files.chooseOpenFile(kFilter, initial);
    if (!chosen) return;
    // It is remembered before loading, so the next dialog starts at this file even if loading it
    // fails.
    m_lastOpened = *chosen;
    const std::filesystem::path path = Utf8Path(*chosen);
    LoadResult result;
    try {
        result = LoadSection(path, *this, section(), keyTable());
    } catch (const std::bad_alloc&) {
        result.error =
            FileError{path, std::make_error_code(std::errc::not_enough_memory), std::string(kOutOfMemory)};
    }
    if (result.error)
        showMessage("打开失败：" + Describe(*result.error));
    else if (result.damaged)
        showMessage("参数文件中有无法识别的内容，无法识别的参数按空白读取：" + PathText(path));
}

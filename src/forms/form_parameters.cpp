#include "forms/form.h"

#include "io/parameter_file.h"
#include "io/program_paths.h"

namespace {
constexpr std::string_view kFilter = "文本文档(pz.ini)|*.ini|所有文件|*.*";
} // namespace

void Form::save() {
    const auto error = SaveSection(ParameterFilePath(m_context.programDir), *this, section(), keyTable());
    showMessage(error ? "保存失败：" + Describe(*error) : "保存成功！");
}

void Form::open() {
    const std::string initial =
        m_lastOpened.empty() ? PathText(ParameterFilePath(m_context.programDir)) : m_lastOpened;
    const std::optional<std::string> chosen = m_context.files.chooseOpenFile(kFilter, initial);
    if (!chosen) return;
    m_lastOpened = *chosen;
    const std::filesystem::path path = Utf8Path(*chosen);
    const LoadResult result = LoadSection(path, *this, section(), keyTable());
    if (result.error)
        showMessage("打开失败：" + Describe(*result.error));
    else if (result.damaged)
        showMessage("参数文件中有无法识别的内容，无法识别的参数按空白读取：" + PathText(path));
}

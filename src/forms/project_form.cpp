/*
 * Loads the project details from the program's parameter file when the dialog is created, and
 * writes them back when it is saved. Read and write failures are reported through the context's
 * messages.
 */
#include "forms/project_form.h"

#include "io/program_paths.h"

#include <new>

ProjectForm::ProjectForm(const FormContext& context) : m_context(context) {
    const std::filesystem::path file = ParameterFilePath(m_context.programDir);
    ProjectLoad load = LoadProjectDetails(file, Today());
    // The details are kept even when the load reports an error, so whatever was read, or the
    // defaults, is shown.
    m_details = std::move(load.details);
    // No parameter file yet is the normal start: the defaults are all there is.
    if (load.error && load.error->code != std::errc::no_such_file_or_directory)
        m_context.messages.show("读取工程信息失败：" + Describe(*load.error));
    else if (load.damaged)
        m_context.messages.show("参数文件中有无法识别的内容，无法识别的参数按空白读取：" + PathText(file));
}

bool ProjectForm::save() {
    const std::filesystem::path file = ParameterFilePath(m_context.programDir);
    std::optional<FileError> error;
    try {
        error = SaveProjectDetails(file, m_details);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like a failed write, so save still ends with a message
        // and false.
        error =
            FileError{file, std::make_error_code(std::errc::not_enough_memory), std::string(kOutOfMemory)};
    }
    if (!error) return true;
    m_context.messages.show("保存失败：" + Describe(*error));
    return false;
}

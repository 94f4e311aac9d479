#include "forms/form.h"

#include "io/program_paths.h"
#include "io/report.h"

void Form::exportReport() {
    updateView();
    ExportReport(
        reportRecipe(), [this](std::string_view control) { return displayText(control); }, context().messages,
        context().programDir);
}

std::optional<std::string> Form::writeReport(const std::filesystem::path& file) const {
    const ReportRecipe recipe = reportRecipe();
    return WriteReport(
        TemplateDir(context().programDir) / Utf8Path(recipe.templateName), recipe,
        [this](std::string_view control) { return displayText(control); }, file);
}

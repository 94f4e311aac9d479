/*
 * Builds a window's report. The recipe from reportRecipe() gets the project details added, numbers
 * and texts are prepared the way the report prints them, and bar charts become pictures.
 * exportReport and writeReport both stop with reportRefusal()'s message when there is one.
 */
#include "forms/form.h"

#include "calc/numeric.h"
#include "io/program_paths.h"
#include "io/report.h"

#include <algorithm>
#include <cmath>

ReportPicture Form::chartPicture(std::string placeholder, bool shown, const ReportChart& chart,
                                 PictureSize size, std::string description) const {
    ReportPicture picture{std::move(placeholder), {{}, size.widthCm, size.heightCm, std::move(description)}};
    // When the chart is hidden or no painter is given, the picture keeps its size and description
    // but has an empty PNG.
    if (shown && context().pictures) picture.picture.png = context().pictures->barChart(chart, size);
    return picture;
}

ReportRecipe Form::fullRecipe() const {
    ReportRecipe recipe = reportRecipe();
    // The form's own project details are used when it has them. Otherwise they are reread from the
    // parameter file with today's date, and only the details of that load are used.
    AddProjectDetails(
        recipe, m_project ? *m_project
                          : LoadProjectDetails(ParameterFilePath(context().programDir), Today()).details);
    return recipe;
}

std::string Form::reportNumber(std::initializer_list<std::string_view> from, double value,
                               int decimals) const {
    // The result is empty if the value is not finite or any listed field is empty. For example,
    // from {"a", "b"} with "b" empty gives "", whatever the value.
    if (!std::isfinite(value) ||
        std::any_of(from.begin(), from.end(), [this](std::string_view field) { return text(field).empty(); }))
        return {};
    return ToText(Round(value, decimals));
}

std::string Form::textWithoutUnit(std::string_view field, std::string_view unit) const {
    std::string shown = text(field);
    // For example, "12.5m" with unit "m" gives "12.5". A text that does not end in the unit is
    // returned whole.
    if (shown.ends_with(unit)) shown.resize(shown.size() - unit.size());
    return shown;
}

void Form::exportReport() {
    updateView();
    if (const auto refusal = reportRefusal()) {
        showMessage(*refusal);
        return;
    }
    ExportReport(
        fullRecipe(), [this](std::string_view control) { return displayText(control); }, context().messages,
        context().programDir);
}

std::optional<std::string> Form::writeReport(const std::filesystem::path& file,
                                             std::vector<std::filesystem::path> inputs) const {
    if (auto refusal = reportRefusal()) return refusal;
    const ReportRecipe recipe = fullRecipe();
    const std::vector<std::filesystem::path> program = ProgramFiles(context().programDir);
    // The program's own files are added after the caller's inputs, and both go to WriteReport
    // together.
    inputs.insert(inputs.end(), program.begin(), program.end());
    return WriteReport(
        TemplateDir(context().programDir) / Utf8Path(recipe.templateName), recipe,
        [this](std::string_view control) { return displayText(control); }, file, inputs);
}

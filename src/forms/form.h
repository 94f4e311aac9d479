#pragma once

#include "forms/chart_model.h"
#include "forms/colour.h"
#include "forms/form_context.h"
#include "forms/input_checks.h"
#include "forms/report_chart.h"
#include "io/parameter_controls.h"
#include "io/project_details.h"
#include "io/report_recipe.h"

#include <any>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

enum class FieldKind { Input, Result };

// The behaviour of a calculator window without the window: its field texts and colours, its drop-down
// lists, and the reaction each field runs on every change of its text. Views draw a form and forward the
// user's typing, focus changes, clicks and choices to it; tests and the command-line tool drive it directly.
class Form : public ParameterControls {
public:
    ~Form() override = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Every write, by the program or by the user's typing, runs the field's reaction once, also when the
    // text does not change.
    std::string text(std::string_view field) const override;
    void write(std::string_view field, std::string text) override;
    // A number input field losing the focus: its text is tidied, and written only if that changes it.
    void leave(std::string_view field);

    const std::vector<std::string>& fields() const { return m_fieldOrder; }
    bool hasField(std::string_view name) const { return m_fields.contains(name); }
    bool isInput(std::string_view field) const;
    Colour textColour(std::string_view field) const;
    // Nothing means the system's default background of the field's kind.
    std::optional<Colour> background(std::string_view field) const;
    // Advice on an input whose value lies outside the typical range of its hint ("一般取值 A～B，请核对"),
    // shown without blocking anything; nothing for a field without a hint or a value within it.
    std::optional<std::string> advice(std::string_view field) const;

    const std::vector<std::string>& lists() const { return m_listOrder; }
    bool hasList(std::string_view name) const override { return m_lists.contains(name); }
    const std::vector<std::string>& items(std::string_view list) const;
    int selection(std::string_view list) const override;
    // The selected item's text, or the empty text with no selection.
    std::string selectedText(std::string_view list) const;
    // The user chooses an item (index -1 clears the choice): runs the list's reaction.
    void select(std::string_view list, int index);
    // The selection a stored index gives a list: above the last item the last, below 0 none (-1).
    int storedSelection(std::string_view list, int index) const;
    // A stored index applied to a list as storedSelection says. Not a selection change: no reaction runs.
    void restoreSelection(std::string_view list, int index) override;

    // The parameter-file section of this window and its key table: the controls (edit fields or lists) that
    // keys "1", "2", ... stand for, in key order.
    virtual std::string_view section() const = 0;
    virtual const std::vector<std::string_view>& keyTable() const = 0;

    // The window's report: template, output name, placeholders and their controls, passes, messages.
    virtual ReportRecipe reportRecipe() const = 0;
    // Why no report can be made of the window's state now, or nothing.
    virtual std::optional<std::string> reportRefusal() const { return std::nullopt; }

    // The "文件" menu: "保存" stores the key table's controls in the window's section of mban/pz.ini and
    // says whether that worked; "打开" asks for a file (at first mban/pz.ini, later the last one chosen in
    // this window) and loads the section from the file chosen.
    void save();
    void open();
    // The export button: fills the window's template into its report.
    void exportReport();
    // The same report written to `file` without asking; the message for the user if it could not be made.
    // `file` must not be one of `inputs` (the files the run read) nor a file of the program.
    std::optional<std::string> writeReport(const std::filesystem::path& file,
                                           std::vector<std::filesystem::path> inputs = {}) const;
    // The project details of the reports: those of mban/pz.ini at the time of export, unless set here.
    void setProjectDetails(ProjectDetails details) { m_project = std::move(details); }
    // The text a placeholder takes from a control: a field's text, or a list's displayed item.
    std::string displayText(std::string_view control) const {
        return hasList(control) ? selectedText(control) : text(control);
    }

    // Everything a case can change: the fields, the lists' selections and the window's own state (captions,
    // chart). A batch takes it once, after the parameter file, and starts every case from it, instead of
    // building the window again for each row.
    struct Snapshot {
        struct Value {
            std::string text;
            Colour colour;
            std::optional<Colour> background;
        };
        std::vector<Value> fields; // in field order
        std::vector<int> selections;
        std::any own;
    };
    Snapshot snapshot();
    // Puts a snapshot of this form back, without running any reaction.
    void restore(const Snapshot& snapshot);

    // What a verdict box shows once an input it was judged on has changed.
    static constexpr std::string_view kStaleVerdict = "参数已修改，请重新计算";

    // Called whenever the window behind should show the form's state now, e.g. before a modal message.
    void setViewUpdate(std::function<void()> update) { m_viewUpdate = std::move(update); }

protected:
    explicit Form(const FormContext& context) : m_context(context) {}

    void addField(std::string_view name, FieldKind kind, std::string_view initial = {},
                  Colour colour = kBlack, std::optional<Colour> background = std::nullopt);
    void addList(std::string_view name, std::vector<std::string> items);
    // New items for a list (its contents follow data, e.g. a library); the selection is kept where it is
    // still an item, else none. No reaction runs.
    void setItems(std::string_view name, std::vector<std::string> items);
    void onChange(std::string_view field, std::function<void()> reaction);
    void onSelect(std::string_view list, std::function<void()> reaction);
    // One more reaction for a field or a list, run after the one it has.
    void alsoOnChange(std::string_view control, std::function<void()> reaction);
    void setTextColour(std::string_view field, Colour colour);
    void setBackground(std::string_view field, std::optional<Colour> background);

    // The typical ranges of the window's inputs, from its hints; a static table.
    void setRangeHints(std::span<const RangeHint> hints) { m_rangeHints = hints; }
    // After a calculation that wrote results: when one of them came out "NaN" or infinite, one message
    // naming the empty or zero inputs it needs. The results stay as computed.
    void explainNonFinite(std::span<const ResultNeeds> needs, std::span<const InputName> names);
    // Runs a calculation, then shows one message: the empty inputs the results need and the results they
    // leave without meaning (EmptyInputs, as they stood before it ran), or else explainNonFinite's.
    void calculateNamingEmpty(std::span<const ResultNeeds> needs, std::span<const InputName> names,
                              const std::function<void()>& calculate);

    // A verdict box whose inputs changed: a verdict in it gives way to kStaleVerdict, grey on light grey, so
    // that neither the window nor the report still shows it. An empty box stays empty.
    void greyStaleVerdict(std::string_view box);

    // A form with state beyond its fields and lists overrides both, with Keep and Restore over the same tie
    // of its members.
    virtual std::any ownState() { return {}; }
    virtual void restoreOwnState(const std::any&) {}
    template <typename... T> static std::any Keep(std::tuple<T&...> members) {
        return std::tuple<T...>(members);
    }
    template <typename... T> static void Restore(std::tuple<T&...> members, const std::any& kept) {
        members = std::any_cast<const std::tuple<T...>&>(kept);
    }

    const FormContext& context() const { return m_context; }
    // A report's chart as a picture, once the window shows its own chart and if the program can paint.
    ReportPicture chartPicture(std::string placeholder, bool shown, const ReportChart& chart,
                               PictureSize size, std::string description) const;
    // A number worked out for the report from fields, as ToText(Round(value, decimals)); empty while one of
    // the fields is empty or when the value is not finite, like a result not yet calculated.
    std::string reportNumber(std::initializer_list<std::string_view> from, double value, int decimals) const;
    // A result's text without the unit the program appends to it, for a report cell whose heading gives it.
    std::string textWithoutUnit(std::string_view field, std::string_view unit) const;
    // Shows a message box after bringing the window up to date behind it.
    int showMessage(std::string_view text, Buttons buttons = Buttons::Ok,
                    std::string_view caption = kDefaultCaption);
    void updateView() const {
        if (m_viewUpdate) m_viewUpdate();
    }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    struct Field {
        std::string text;
        FieldKind kind;
        Colour colour;
        std::optional<Colour> background;
        std::function<void()> reaction;
    };
    struct List {
        std::vector<std::string> items;
        int selection = -1;
        std::function<void()> reaction;
    };
    Field& field(std::string_view name);
    const Field& field(std::string_view name) const;
    // The window's recipe with the project details added.
    ReportRecipe fullRecipe() const;
    List& list(std::string_view name);
    const List& list(std::string_view name) const;

    FormContext m_context;
    // Hashed, not ordered: the order is m_fieldOrder's, and a field name is looked up at every step of a
    // calculation, where comparing long names with a shared prefix cost more than the calculation.
    std::unordered_map<std::string, Field, NameHash, std::equal_to<>> m_fields;
    std::vector<std::string> m_fieldOrder;
    std::unordered_map<std::string, List, NameHash, std::equal_to<>> m_lists;
    std::vector<std::string> m_listOrder;
    std::function<void()> m_viewUpdate;
    std::span<const RangeHint> m_rangeHints;
    std::string m_lastOpened; // the file last confirmed in this window's open dialog
    std::optional<ProjectDetails> m_project;
};

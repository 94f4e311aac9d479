#include "forms/vibration_form.h"

using namespace VibrationCalculator;

// The calculation's view of this form: field texts through the form (so every write runs its reaction),
// the class from the list, colours on the evaluation box.
class VibrationForm::Window final : public VibrationSheet {
public:
    explicit Window(VibrationForm& form) : m_form(form) {}
    std::string text(std::string_view field) const override { return m_form.text(field); }
    void write(std::string_view field, std::string text) override { m_form.write(field, std::move(text)); }
    std::string classText() const override { return m_form.selectedText(kClassList); }
    void setEvaluationColour(Colour text) override { m_form.setTextColour(kEvaluation, text); }
    void setEvaluationBackground(Colour background) override {
        m_form.setBackground(kEvaluation, background);
    }
    std::string caption() const override { return m_form.m_caption; }
    void setCaption(std::string caption) override { m_form.m_caption = std::move(caption); }

private:
    VibrationForm& m_form;
};

VibrationForm::VibrationForm(const FormContext& context) : Form(context) {
    for (std::string_view input : kInputs)
        addField(input, FieldKind::Input);
    addField(kRange, FieldKind::Result, {}, kBlack, kLightGrey);
    addField(kVelocity, FieldKind::Result, {}, kBlack, kLightGrey);
    addField(kEvaluation, FieldKind::Result, {}, kEvaluationText, kEvaluationBackground);
    std::vector<std::string> classes;
    for (const BuildingClass& c : kClasses)
        classes.emplace_back(c.text);
    addList(kClassList, std::move(classes));

    for (std::string_view input : kInputs)
        onChange(input, [this] { m_caption = kCaptionStale; });
    // A verdict is for one class: another class makes it stale, as a changed input does.
    onSelect(kClassList, [this] {
        showRange();
        m_caption = kCaptionStale;
    });
}

void VibrationForm::restoreSelection(std::string_view list, int index) {
    Form::restoreSelection(list, index);
    // A loaded class shows its range too, or the report's permissible value would stay empty.
    if (list == kClassList) showRange();
}

void VibrationForm::showRange() {
    if (const auto range = RangeTextFor(selectedText(kClassList))) write(kRange, std::string(*range));
}

const std::vector<std::string_view>& VibrationForm::keyTable() const {
    static const std::vector<std::string_view> keys = {kClassList, kCharge, kDistance, kCoefficient,
                                                       kAttenuation};
    return keys;
}

ReportRecipe VibrationForm::reportRecipe() const {
    // The class text itself is not in the report; its range text is.
    return {"yinx.dotx",
            "爆破影响评价计算书new.doc",
            {{"Q炸药量", std::string(kCharge)},
             {"K系数", std::string(kCoefficient)},
             {"α衰减指数", std::string(kAttenuation)},
             {"R距离", std::string(kDistance)},
             {"安全质点振速v", std::string(kVelocity)},
             {"规范临界值V", std::string(kRange)},
             {"评价结果Z", std::string(kEvaluation)}},
            20,
            "自动生成计算书成功！"};
}

void VibrationForm::pressCalculate() {
    Window window(*this);
    Calculate(window);
    updateView();
}

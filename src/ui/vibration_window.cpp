#include "ui/vibration_window.h"

#include "paint/qt_types.h"
#include "ui/appearance.h"
#include "ui/face_layout_window.h"
#include "ui/product.h"
#include "ui/reference_windows.h"
#include "ui/site_law_window.h"
#include "ui/text_fit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace VibrationCalculator;

namespace {
constexpr int kClientWidth = 804;
constexpr int kClientHeight = 484;

constexpr LayoutItem kControls[] = {
    // Larger than the window, which clips its right and bottom edges.
    {Control::Tab, "选择夹1", {8, 8, 1008, 640}, "爆破影响计算"},

    {Control::Group, "分组框1", {32, 48, 304, 80}, "选择建筑类别", "选择夹1"},
    {Control::Label, "标签52", {16, 32, 101, 20}, "影响的建筑物类别", "分组框1"},
    {Control::List, kClassList, {119, 30, 175, 20}, {}, "分组框1"},
    // V depends on the band of the dominant frequency as well as on the class.
    {Control::Label, "标签_频段", {16, 56, 101, 20}, "主振频率f", "分组框1"},
    {Control::List, VibrationForm::kBandList, {119, 54, 175, 20}, {}, "分组框1"},

    {Control::Group, "分组框11", {24, 144, 312, 232}, "振动速度计算", "选择夹1"},
    {Control::Label, "标签45", {19, 18, 149, 24}, "一次起爆炸药总重量Q（kg）", "分组框11"},
    {Control::Label,
     "标签46",
     {19, 38, 162, 35},
     "齐发爆破按总装药量计算\n分段爆破按最大一段药量计算",
     "分组框11"},
    {Control::Field, kCharge, {176, 25, 116, 25}, {}, "分组框11"},
    {Control::Label, "标签47", {19, 79, 149, 27}, "自爆源到被保护建筑或构筑物的距离R（m）", "分组框11"},
    {Control::Field, kDistance, {176, 78, 116, 25}, {}, "分组框11"},
    {Control::Label,
     "标签48",
     {2, 120, 174, 32},
     "与岩石性质、地势高低、爆破方法和爆破条件有关的系数K(cm/s)",
     "分组框11"},
    {Control::Label,
     "标签49",
     {22, 147, 146, 35},
     "坚硬岩石50~150；中硬岩石150~250；软岩石250~350；",
     "分组框11"},
    {Control::Field, kCoefficient, {176, 129, 116, 25}, {}, "分组框11"},
    {Control::Label, "标签50", {16, 181, 168, 20}, "爆破地振波随距离衰减指数α", "分组框11"},
    {Control::Label,
     "标签51",
     {16, 198, 152, 26},
     "坚硬岩石1.3~1.5；中硬岩石1.5~1.8；软岩石1.8~2.0",
     "分组框11"},
    {Control::Field, kAttenuation, {176, 186, 116, 25}, {}, "分组框11"},

    {Control::Group, "分组框12", {352, 48, 408, 328}, "计算结果评价", "选择夹1"},
    {Control::Label, "标签54", {15, 67, 201, 20}, "规定安全允许质点振动速度V(cm/s)", "分组框12"},
    {Control::Button, "按钮1", {211, 67, 39, 19}, "查表", "分组框12"},
    {Control::Field, kRange, {256, 63, 112, 25}, {}, "分组框12"},
    {Control::Label, "标签53", {15, 109, 217, 17}, "计算建筑物质点垂直振动速度V'[cm/s]", "分组框12"},
    {Control::Field, kVelocity, {256, 103, 112, 25}, {}, "分组框12"},
    {Control::Label, "标签1", {25, 182, 136, 16}, "计算结果评价（cm/s）", "分组框12"},
    // Tall enough for the longest verdict, three lines, without a scroll bar.
    {Control::Box, kEvaluation, {14, 201, 256, 88}, {}, "分组框12"},

    {Control::Button, "按钮3", {634, 256, 112, 36}, "计算", "选择夹1"},
    {Control::Button, "按钮1_爆破影响导出", {634, 299, 112, 36}, "生成计算书", "选择夹1"},
    // Q_max of the class at R goes to the drill pattern as its safe charge per delay.
    {Control::Button, "按钮_用于炮眼布置", {510, 386, 112, 36}, "用于炮眼布置", "选择夹1"},
    // Below the evaluation group, in the free part of the tab.
    {Control::Button, "按钮_振动规律分析", {634, 386, 112, 36}, "振动规律分析", "选择夹1"},
};

// The hints beside the inputs: grey like every hint, and a pixel smaller, so that they keep to the two lines
// they were drawn with.
constexpr std::string_view kHints[] = {"标签46", "标签49", "标签51"};

// Tab follows the work: the class, the four inputs, then straight to the calculate button.
constexpr std::string_view kTabOrder[] = {kClassList,
                                          VibrationForm::kBandList,
                                          kCharge,
                                          kDistance,
                                          kCoefficient,
                                          kAttenuation,
                                          "按钮3",
                                          "按钮1_爆破影响导出",
                                          "按钮_用于炮眼布置",
                                          "按钮_振动规律分析",
                                          "按钮1"};
} // namespace

VibrationWindow::VibrationWindow(WindowManager& windows) : CalculatorWindow(windows) {
    setWindowTitle(ToQString(WindowTitle("爆破振速影响计算")));
    layout().add(kControls);
    for (std::string_view hint : kHints) {
        auto* label = layout().get<QLabel>(hint);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, ToQColor(kGrey));
        label->setPalette(colours);
        label->setFont(UiFont(11));
    }
    // The longest caption misses its two lines by a pixel; its letters a shade closer keep it to them.
    auto* longest = layout().get<QLabel>("标签48");
    QFont closer = longest->font();
    closer.setLetterSpacing(QFont::AbsoluteSpacing, -0.25);
    longest->setFont(closer);
    for (QLabel* label : layout().root()->findChildren<QLabel*>())
        FitLabel(*label);
    layout().get<QPlainTextEdit>(kEvaluation)->setFont(UiFont(14));
    setTabOrder(kTabOrder);

    auto* calculate = layout().get<QPushButton>("按钮3");
    // pressed comes as the left mouse button goes down (not on release), and from Space; Enter and Return
    // click the button (every layout button is auto-default), which presses it too.
    connect(calculate, &QPushButton::pressed, this, [this, calculate] {
        // The focus first, so that a number field still being edited is tidied before it is read.
        calculate->setFocus(Qt::MouseFocusReason);
        form().pressCalculate();
        binding().refresh();
    });
    binding().onRefresh([this, calculate] { SetButtonText(*calculate, ToQString(form().caption())); });

    connect(layout().get<QPushButton>("按钮1"), &QPushButton::clicked, this,
            [this] { this->windows().open<VibrationStandardWindow>(); });
    binding().onClick(layout().get<QPushButton>("按钮1_爆破影响导出"), [this] { form().exportReport(); });
    auto* pattern = layout().get<QPushButton>("按钮_用于炮眼布置");
    pattern->setToolTip(
        QStringLiteral("把所选保护对象类别在距离R处的最大单段药量Qmax作为炮眼布置图的允许单段药量Q允许"));
    connect(pattern, &QPushButton::clicked, this, [this] {
        if (const auto charge = form().maxCharge())
            OfferAllowedCharge(this->windows(), *charge, form().maxChargeSource());
        else
            this->windows().context().messages.show(std::string(VibrationForm::kNoMaxCharge), Buttons::Ok,
                                                    kDefaultCaption);
    });
    connect(layout().get<QPushButton>("按钮_振动规律分析"), &QPushButton::clicked, this,
            [this] { this->windows().open<SiteLawWindow>(); });

    setClientSize(kClientWidth, kClientHeight);
}

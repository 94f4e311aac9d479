#include "ui/blasting_window.h"

#include "paint/qt_types.h"
#include "ui/appearance.h"
#include "ui/bar_chart.h"
#include "ui/face_layout_window.h"
#include "ui/product.h"
#include "ui/reference_windows.h"
#include "ui/result_field.h"
#include "ui/text_fit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace BlastingCalculator;

namespace {
constexpr auto G = Control::Group;
constexpr auto F = Control::Field;
constexpr auto L = Control::Label;

constexpr std::string_view kInputGroup = "分组框7";
constexpr std::string_view kSectionGroup = "分组框12";
constexpr std::string_view kCutGroup = "分组框13";
constexpr std::string_view kAuxGroup = "分组框14";
constexpr std::string_view kPerimeterGroup = "分组框11";
constexpr std::string_view kFloorGroup = "分组框15";
constexpr std::string_view kDiameterGroup = "分组框4";
constexpr std::string_view kResultPanel = "分组框6";
constexpr std::string_view kCutResults = "分组框17";
constexpr std::string_view kAuxResults = "分组框9";
constexpr std::string_view kPerimeterResults = "分组框16";
constexpr std::string_view kFloorResults = "分组框10";
constexpr std::string_view kTotals = "分组框8";
constexpr std::string_view kCalculateButton = "按钮1";
constexpr std::string_view kExportButton = "按钮1_爆破影响导出";
constexpr std::string_view kLayoutButton = "按钮_炮眼布置图";
constexpr std::string_view kWedgeCut = "单选框1";
constexpr std::string_view kParallelCut = "单选框2";
constexpr std::string_view kChart = "柱状图控件1";

// The three-line hint under each charge-concentration field.
constexpr std::string_view kRockClasses = "硬岩   饱和单轴抗压强度>60Mpa    取0.30-0.35\n"
                                          "中硬岩 饱和单轴抗压强度30-60Mpa  取0.20-0.30\n"
                                          "软岩   饱和单轴抗压强度≤30Mpa   取0.07-0.15";

// Groups, fields and buttons; within each group the fields in the order the user fills them in.
constexpr LayoutItem kControls[] = {
    {G, kInputGroup, {16, 11, 599, 645}, "隧道基本参数录入"},
    {G, kSectionGroup, {14, 21, 567, 136}, "断面参数1", kInputGroup},
    {F, kArea, {130, 23, 83, 22}, {}, kSectionGroup},
    {F, kAdvance, {130, 49, 83, 22}, {}, kSectionGroup},
    {F, kArcLength, {130, 74, 83, 22}, {}, kSectionGroup},
    {F, kFloorLength, {130, 101, 83, 22}, {}, kSectionGroup},
    {F, kSpecificCharge, {344, 21, 88, 25}, {}, kSectionGroup},
    {G, kCutGroup, {14, 161, 287, 209}, "中心掏槽眼参数2", kInputGroup},
    {Control::Radio, kWedgeCut, {104, 9, 159, 32}, "斜眼楔形垂直/水平掏槽", kCutGroup},
    {Control::Radio, kParallelCut, {104, 34, 167, 21}, "直眼中空柱状/螺旋掏槽", kCutGroup},
    {F, kCutHoleCount, {150, 65, 112, 24}, {}, kCutGroup},
    {F, kCutConcentration, {151, 119, 112, 24}, {}, kCutGroup},
    {G, kAuxGroup, {14, 370, 287, 123}, "辅助眼参数3", kInputGroup},
    {F, kAuxConcentration, {182, 40, 88, 22}, {}, kAuxGroup},
    {G, kPerimeterGroup, {303, 162, 281, 187}, "周边眼参数4", kInputGroup},
    {F, kPerimeterSpacing, {178, 44, 83, 25}, {}, kPerimeterGroup},
    {F, kBurden, {178, 81, 83, 25}, {}, kPerimeterGroup},
    {F, kPerimeterConcentration, {178, 118, 83, 25}, {}, kPerimeterGroup},
    {G, kFloorGroup, {303, 356, 281, 137}, "底板眼参数5", kInputGroup},
    {F, kFloorSpacing, {169, 30, 88, 25}, {}, kFloorGroup},
    {F, kFloorConcentration, {169, 66, 88, 22}, {}, kFloorGroup},
    {G, kDiameterGroup, {14, 496, 448, 88}, "确定钻孔及炸药直径", kInputGroup},
    {F, kDecoupling, {145, 15, 80, 25}, {}, kDiameterGroup},
    {F, kHoleDiameter, {145, 47, 80, 25}, {}, kDiameterGroup},
    {F, kCartridgeDiameter, {353, 24, 80, 32}, {}, kDiameterGroup},
    {Control::Button, kCalculateButton, {472, 552, 104, 32}, "计算", kInputGroup},

    {G, kResultPanel, {631, 11, 724, 645}, "光面爆破计算成果表"},
    {G, kCutResults, {22, 26, 304, 121}, "掏槽眼计算6", kResultPanel},
    {F, kCutHoleCharge, {195, 24, 88, 25}, {}, kCutResults},
    {F, kCutHoles, {195, 52, 88, 25}, {}, kCutResults},
    {F, kCutCharge, {195, 80, 88, 32}, {}, kCutResults},
    {G, kAuxResults, {22, 148, 304, 120}, "辅助眼计算7", kResultPanel},
    {F, kAuxHoleCharge, {195, 20, 88, 25}, {}, kAuxResults},
    {F, kAuxHoles, {195, 50, 88, 25}, {}, kAuxResults},
    {F, kAuxCharge, {195, 80, 88, 32}, {}, kAuxResults},
    {G, kPerimeterResults, {22, 270, 304, 187}, "周边眼计算8", kResultPanel},
    {F, kSpacingRatio, {201, 37, 83, 25}, {}, kPerimeterResults},
    {F, kPerimeterHoleCharge, {201, 82, 83, 25}, {}, kPerimeterResults},
    {F, kPerimeterHoles, {201, 118, 83, 25}, {}, kPerimeterResults},
    {F, kPerimeterCharge, {201, 148, 83, 31}, {}, kPerimeterResults},
    {G, kFloorResults, {21, 460, 304, 115}, "底板眼计算9", kResultPanel},
    {F, kFloorHoleCharge, {202, 20, 88, 25}, {}, kFloorResults},
    {F, kFloorHoles, {202, 48, 88, 25}, {}, kFloorResults},
    {F, kFloorCharge, {202, 76, 88, 32}, {}, kFloorResults},
    {G, kTotals, {332, 32, 376, 107}, "隧道总体装药量9", kResultPanel},
    {F, kTotalHoles, {195, 25, 104, 32}, {}, kTotals},
    {F, kTotalCharge, {195, 59, 104, 32}, {}, kTotals},
    {Control::Button, kLayoutButton, {420, 553, 143, 32}, "炮眼布置图", kResultPanel},
    {Control::Button, kExportButton, {571, 553, 143, 32}, "导出计算参数及成果", kResultPanel},
};

// Captions of the inputs. A width makes a caption wrap before the field beside it.
constexpr LayoutItem kInputCaptions[] = {
    {L, "标签23", {19, 24, 108}, "爆破断面面积（m2）", kSectionGroup},
    {L, "标签21", {18, 48}, "爆破循环进尺（m）", kSectionGroup},
    {L, "标签24", {19, 77, 108}, "开挖面外弧长（不含底板）（m）", kSectionGroup},
    {L, "标签42", {19, 103}, "开挖面底板长（m）", kSectionGroup},
    {L, "标签29", {223, 23, 118}, "单位体积岩体的耗药量q(kg/m3)", kSectionGroup},
    {L, "标签48", {32, 16}, "选择掏槽形式", kCutGroup},
    {L, "标签47", {32, 65}, "掏槽眼数量（个）", kCutGroup},
    {L, "标签45", {5, 126}, "掏槽装药集中系数q（kg/m）", kCutGroup},
    {L, "标签32", {16, 43}, "辅助眼装药集中系数q（kg/m）", kAuxGroup},
    {L, "标签13", {10, 17}, "周边眼间距E（cm）", kPerimeterGroup},
    {L, "标签16", {10, 64}, "最小抵抗线V/光爆层厚W（cm）", kPerimeterGroup},
    {L, "标签19", {10, 125}, "周边眼装药集中系数q（kg/m）", kPerimeterGroup},
    {L, "标签44", {13, 12}, "底板眼间距E（cm）", kFloorGroup},
    {L, "标签40", {5, 72}, "底板眼装药集中系数q（kg/m）", kFloorGroup},
    {L, "标签7", {24, 12}, "装药不耦合系数B", kDiameterGroup},
    {L, "标签11", {24, 45}, "炮眼钻孔直径d（mm）", kDiameterGroup},
    {L, "标签1", {232, 26}, "计算炸药直径d（mm）", kDiameterGroup},
};

// Captions of the results, where there is more room.
constexpr LayoutItem kResultCaptions[] = {
    {L, "标签52", {28, 30}, "掏槽眼单孔装药量Q(kg)", kCutResults},
    {L, "标签51", {28, 58}, "掏槽眼数量（个）", kCutResults},
    {L, "标签50", {28, 88}, "掏槽眼总装药量（kg）", kCutResults},
    {L, "标签31", {28, 26}, "辅助眼单孔装药量Q(kg)", kAuxResults},
    {L, "标签35", {28, 56}, "辅助眼数量（个）", kAuxResults},
    {L, "标签36", {28, 88}, "辅助眼总装药量（kg）", kAuxResults},
    {L, "标签17", {25, 23}, "周边眼集密系数E/V值", kPerimeterResults},
    {L, "标签25", {26, 86}, "周边眼单孔装药量Q（kg）", kPerimeterResults},
    {L, "标签27", {26, 122}, "周边眼数量（个）", kPerimeterResults},
    {L, "标签28", {26, 154}, "周边眼装药总量（kg）", kPerimeterResults},
    {L, "标签41", {29, 26}, "底板眼单孔装药量Q底(kg)", kFloorResults},
    {L, "标签38", {28, 54}, "底板眼数量（个）", kFloorResults},
    {L, "标签37", {28, 83}, "底板眼总装药量（kg）", kFloorResults},
    {L, "标签2", {71, 34}, "断面炮眼总数量（个）", kTotals},
    {L, "标签30", {67, 66}, "爆破面总装药量（kg）", kTotals},
};

// Advice beside the inputs, in smaller grey text. A width makes a hint wrap before the field beside it.
constexpr LayoutItem kHints[] = {
    {L, "标签22", {20, 62}, "一般为0.8-3.5m", kSectionGroup},
    {L, "标签34", {226, 50}, "一般取0.7-2.9", kSectionGroup},
    {L, "标签49", {32, 81}, "一般取4~6个", kCutGroup},
    {L, "标签14", {10, 38, 164}, "中硬岩（10-18d）软岩（8-12d）一般宜取50-70cm", kPerimeterGroup},
    {L, "标签15", {3, 84, 171}, "中硬岩（12.5-22.5d）软岩（10-15d）一般宜取50-80cm", kPerimeterGroup},
    {L, "标签43", {10, 33, 155}, "中硬岩（10-18d）  软岩（8-12d）一般取50-70cm", kFloorGroup},
    {L, "标签8", {25, 32}, "一般为1.5-2.0", kDiameterGroup},
    {L, "标签12", {24, 65}, "一般为32-46mm", kDiameterGroup},
};

// The rock-class table under each charge-concentration field; it takes the height of its three lines.
constexpr LayoutItem kRockTables[] = {
    {L, "标签46", {15, 145, 264}, kRockClasses, kCutGroup},
    {L, "标签39", {11, 62, 270}, kRockClasses, kAuxGroup},
    {L, "标签20", {7, 143, 270}, kRockClasses, kPerimeterGroup},
    {L, "标签33", {5, 89, 270}, kRockClasses, kFloorGroup},
};

// Notes beside the results, smaller still: the one under the charge per perimeter hole would otherwise run
// under the field beside it.
constexpr LayoutItem kNotes[] = {
    {L,
     "标签18",
     {25, 42, 176},
     "取 E/V=2时,开挖面凹凸状严重,围岩严重损伤;E≈0.8时,开挖面平滑,与设计轮廓线基本一致。",
     kPerimeterResults},
    {L, "标签26", {26, 103}, "本软件中单个药卷的长度计算为20cm", kPerimeterResults},
};

// Tab follows the numbered groups: the section, the cut, the auxiliary, perimeter and floor holes, the
// diameters, then the buttons.
constexpr std::string_view kTabOrder[] = {
    kArea,
    kAdvance,
    kArcLength,
    kFloorLength,
    kSpecificCharge,
    kWedgeCut,
    kParallelCut,
    kCutHoleCount,
    kCutConcentration,
    kAuxConcentration,
    kPerimeterSpacing,
    kBurden,
    kPerimeterConcentration,
    kFloorSpacing,
    kFloorConcentration,
    kDecoupling,
    kHoleDiameter,
    kCalculateButton,
    kExportButton,
    kLayoutButton,
};

constexpr int kNoteText = 10;
constexpr int kSmallText = 11;
constexpr int kText = 12;

// The rock-class table lines up its columns with spaces, which needs ideographs exactly two spaces wide.
QFont TableFont() {
    QFont font = UiFont(kSmallText);
    font.setFamilies(
        {QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("新宋体"), QStringLiteral("NSimSun")});
    return font;
}

// Adds labels in their own font and colour, each sized to its text at that font and fitted to its place.
void AddLabels(Layout& layout, std::span<const LayoutItem> labels, const QFont& font, Colour colour) {
    layout.add(labels);
    for (const LayoutItem& item : labels) {
        auto* label = layout.get<QLabel>(item.name);
        label->setFont(font);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, ToQColor(colour));
        label->setPalette(colours);
        if (item.place.width > 0)
            label->resize(item.place.width, label->heightForWidth(item.place.width));
        else
            label->adjustSize();
        FitLabel(*label);
    }
}
} // namespace

BlastingWindow::BlastingWindow(WindowManager& windows) : CalculatorWindow(windows) {
    setWindowTitle(ToQString(WindowTitle("光面爆破设计")));
    layout().add(kControls);
    // Group captions a little higher than the program's style puts them: several groups here have a caption
    // of their own only 12 px below their top edge.
    layout().root()->setStyleSheet(QStringLiteral("QGroupBox::title { top: -3px; }"));
    AddLabels(layout(), kInputCaptions, UiFont(kSmallText), kBlack);
    AddLabels(layout(), kResultCaptions, UiFont(kText), kBlack);
    AddLabels(layout(), kHints, UiFont(kSmallText), kGrey);
    AddLabels(layout(), kRockTables, TableFont(), kGrey);
    AddLabels(layout(), kNotes, UiFont(kNoteText), kGrey);
    layout().get<ResultField>(kCartridgeDiameter)->setFont(UiFont(16));

    auto* chart = new BarChart;
    chart->setModel(&form().chart());
    layout().place(chart, kChart, {332, 144, 376, 378}, kResultPanel);
    setTabOrder(kTabOrder);

    auto* calculate = layout().get<QPushButton>(kCalculateButton);
    binding().onClick(calculate, [this] { form().pressCalculate(); });
    binding().onClick(layout().get<QPushButton>(kExportButton), [this] { form().exportReport(); });
    // The cut type chooses nothing for the calculation: each button only shows its reference pictures.
    connect(layout().get<QRadioButton>(kWedgeCut), &QRadioButton::clicked, this,
            [this] { this->windows().open<WedgeCutWindow>(); });
    connect(layout().get<QRadioButton>(kParallelCut), &QRadioButton::clicked, this,
            [this] { this->windows().open<ParallelCutWindow>(); });

    // The drill pattern opens on the latest calculation and follows the later ones while it is open.
    auto* drawing = layout().get<QPushButton>(kLayoutButton);
    binding().onClick(drawing, [this] {
        if (!form().layoutSource()) return;
        m_drawn = form().calculations();
        this->windows().open<FaceLayoutWindow>()->follow(*form().layoutSource());
    });

    // The report draws the pattern with the choices of the drawing window while it is open.
    form().setLayoutChoice([this](FaceLayout::Inputs& inputs, FaceFiring::Settings& firing) {
        if (auto* pattern = this->windows().find<FaceLayoutWindow>())
            pattern->form().applyChoices(inputs, firing);
    });

    auto* results = layout().get<QGroupBox>(kResultPanel);
    binding().onRefresh([this, calculate, results, chart, drawing] {
        drawing->setEnabled(form().layoutSource().has_value());
        if (auto* pattern = this->windows().find<FaceLayoutWindow>();
            pattern && form().layoutSource() && m_drawn != form().calculations()) {
            m_drawn = form().calculations();
            pattern->follow(*form().layoutSource());
        }
        // The stale marker is longer than the button is wide: it wraps, as in the vibration window.
        SetButtonText(*calculate, ToQString(form().caption()));
        setClientSize(form().width(), BlastingForm::kHeight);
        results->setVisible(form().resultsShown());
        chart->setVisible(form().chart().visible());
        chart->update();
    });
    move(50, 50);
}

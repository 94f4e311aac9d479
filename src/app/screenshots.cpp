// Renders every window of the program into docs/screenshots/<name>.png (or into the folder given as the
// first argument), on the offscreen platform, at the windows' own sizes. TC_SCREENSHOTS=scaled renders the
// calculator windows again as <name>_150.png (run with QT_SCALE_FACTOR=1.5); TC_SCREENSHOTS=laptop renders
// the wide blasting window, the ventilation and the site-law windows on a 1366 × 768 screen as
// <name>_1366x768.png.

#include "forms/scripted.h"
#include "ui/appearance.h"
#include "ui/blasting_window.h"
#include "ui/calculator_windows.h"
#include "ui/face_layout_window.h"
#include "ui/fan_library_dialog.h"
#include "ui/fixed_windows.h"
#include "ui/offscreen_screen.h"
#include "ui/period_window.h"
#include "ui/project_dialog.h"
#include "ui/site_law_window.h"
#include "ui/start_window.h"
#include "ui/ventilation_window.h"
#include "ui/vibration_window.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {
bool Save(QWidget& window, const QDir& folder, std::string_view name) {
    QCoreApplication::processEvents();
    const QString file = folder.filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                                         QStringLiteral(".png"));
    const bool saved = window.grab().save(file);
    QTextStream(saved ? stdout : stderr) << (saved ? "wrote " : "could not write ") << file << Qt::endl;
    return saved;
}

// The vibration window after a calculation of the first worked example, judged for one class.
template <int ClassIndex> QWidget* VibrationVerdict(WindowManager& windows) {
    using namespace VibrationCalculator;
    auto* window = windows.open<VibrationWindow>();
    VibrationForm& form = window->form();
    form.write(kCharge, "100");
    form.write(kDistance, "50");
    form.write(kCoefficient, "200");
    form.write(kAttenuation, "1.5");
    form.select(kClassList, ClassIndex);
    form.pressCalculate();
    return window;
}

// The verdict for 一般民用建筑物, then the class changed to 土窑洞: the verdict greyed out.
QWidget* VibrationStale(WindowManager& windows) {
    auto* window = static_cast<VibrationWindow*>(VibrationVerdict<1>(windows));
    window->form().select(VibrationCalculator::kClassList, 0);
    window->refresh();
    return window;
}

// The site-law window fitted to a monitoring campaign of thirteen records, one of them left out, with the
// safety table for a house 60 m away and a charge of 30 kg per delay.
QWidget* SiteLawExample(WindowManager& windows) {
    auto* window = windows.open<SiteLawWindow>();
    SiteLawForm& form = window->form();
    // Not the table kept from the last session.
    std::vector<std::size_t> kept(form.rows().size());
    std::iota(kept.begin(), kept.end(), std::size_t{0});
    form.deleteRows(kept);
    form.paste(
        0, SiteLawForm::kQ,
        "12\t25\t3.33\t45\t拱顶\n12\t40\t1.76\t38\t拱顶\n18\t30\t3.10\t52\t边墙\n18\t60\t0.97\t33\t边墙\n"
        "24\t35\t2.48\t41\t地表\n24\t80\t0.72\t28\t地表\n30\t45\t2.67\t36\t民房\n"
        "30\t100\t0.63\t22\t民房\n36\t50\t2.45\t40\t拱顶\n36\t120\t0.50\t19\t民房\n"
        "42\t70\t1.36\t30\t地表\n48\t90\t0.93\t26\t民房\n48\t30\t4.10\t55\t拱顶\n"
        "30\t60\t3.90\t35\t拱顶\n");
    form.setIncluded(13, false);
    form.write(SiteLawForm::kDistance, "60");
    form.write(SiteLawForm::kCharge, "30");
    window->refresh();
    return window;
}

// The dialog 工程信息 filled in for a project, unsaved.
QWidget* ProjectExample(WindowManager& windows) {
    auto* dialog = new ProjectDialog(windows.context(), nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [field, text] : {std::pair{"工程名称", "杭绍台高速公路第五合同段"},
                                      {"隧道名称", "青龙山隧道"},
                                      {"起止里程", "ZK36+120～ZK38+905"},
                                      {"施工部位", "左线出口 上台阶"},
                                      {"施工工区", "出口工区"},
                                      {"通风阶段", "独头掘进 1000～2500 m"},
                                      {"编制单位", "某某交通工程有限公司项目经理部"},
                                      {"计算", "张工"},
                                      {"复核", "李工"},
                                      {"审核", ""},
                                      {"计算日期", "2026年3月1日"}})
        dialog->field(field)->setText(QString::fromUtf8(text));
    dialog->show();
    return dialog;
}

// The calculators' own pictures, taken at 150 % too.
constexpr NamedWindow kExampleWindows[] = {
    {"vibration_exceeds", &VibrationVerdict<1>}, // 一般民用建筑物
    {"vibration_within", &VibrationVerdict<6>},  // 交通隧道
    {"vibration_stale", &VibrationStale},        {"site_law", &SiteLawExample}, {"project", &ProjectExample},
};
// The blasting window wide, with the worked example calculated and its chart drawn.
bool SaveBlastingExample(WindowManager& windows, const QDir& folder, const std::string& suffix) {
    using namespace BlastingCalculator;
    const std::pair<std::string_view, const char*> inputs[] = {
        {kArea, "60"}, {kAdvance, "2"}, {kArcLength, "18"}, {kFloorLength, "10"}, {kCutHoleCount, "5"}};
    auto* window = windows.open<BlastingWindow>();
    for (const auto& [field, text] : inputs)
        window->form().write(field, text);
    // As a mouse click would, the press takes the focus from the last field.
    auto* calculate = window->findChild<QPushButton*>(QStringLiteral("按钮1"));
    calculate->setFocus();
    calculate->click();
    bool saved = Save(*window, folder, "blasting_example" + suffix);
    // Its drill pattern, with each cut type, once.
    if (suffix.empty()) {
        window->findChild<QPushButton*>(QStringLiteral("按钮_炮眼布置图"))->click();
        auto* pattern = windows.find<FaceLayoutWindow>();
        saved &= pattern && Save(*pattern, folder, "face_layout_wedge");
        if (pattern) {
            // Each cut's front view and sections; the parameter table and the delays with the parallel cut.
            auto* views = pattern->findChild<QTabWidget*>(QStringLiteral("视图"));
            views->setCurrentIndex(1);
            saved &= Save(*pattern, folder, "face_layout_section_wedge");
            views->setCurrentIndex(0);
            pattern->form().chooseCut(FaceLayout::CutType::Parallel);
            saved &= Save(*pattern, folder, "face_layout_parallel");
            auto* canvas = pattern->findChild<FaceLayoutCanvas*>();
            canvas->showCut();
            saved &= Save(*pattern, folder, "face_layout_cut_detail");
            canvas->resetView();
            auto* options = pattern->findChild<QTabWidget*>(QStringLiteral("选项"));
            options->setCurrentIndex(3);
            views->setCurrentIndex(1);
            saved &= Save(*pattern, folder, "face_layout_section_parallel");
            views->setCurrentIndex(2);
            saved &= Save(*pattern, folder, "face_layout_charging");
            views->setCurrentIndex(4);
            saved &= Save(*pattern, folder, "face_layout_parameters");
            // The example three-centred arch in place of the shape from A and B.
            views->setCurrentIndex(0);
            options->setCurrentIndex(1);
            pattern->form().chooseProfile(FaceLayoutForm::ProfileKind::ThreeCentred);
            saved &= Save(*pattern, folder, "face_layout_profile");
            pattern->form().chooseProfile(FaceLayoutForm::ProfileKind::Results);
            options->setCurrentIndex(3);
            // A safe charge per delay of 20 kg: the heavy rings split into sectors, then fired hole by hole.
            views->setCurrentIndex(0);
            pattern->form().setFiring(FaceLayoutForm::kAllowed, "20");
            saved &= Save(*pattern, folder, "face_layout_sectors");
            pattern->form().chooseSystem(FaceFiring::System::Electronic);
            options->setCurrentIndex(2);
            views->setCurrentIndex(3);
            saved &= Save(*pattern, folder, "face_layout_timeline");
            pattern->close();
        }
    }
    window->close();
    return saved;
}

// The ventilation window with the worked example typed in, the three calculation buttons pressed in turn
// and the example fan checked; over the example's duct length or another.
bool SaveVentilationExample(WindowManager& windows, const QDir& folder, const std::string& name,
                            const char* length = "1000") {
    using namespace VentilationCalculator;
    const std::pair<std::string_view, const char*> inputs[] = {
        {kArea, "100"},     {kAdvance, "3"}, {kPersons, "50"},     {kDuctLength, length},
        {kExcavators, "1"}, {kLoaders, "1"}, {kLoadedTrucks, "2"}, {kEmptyTrucks, "2"}};
    auto* window = windows.open<VentilationWindow>();
    for (const auto& [field, text] : inputs)
        window->form().write(field, text);
    for (const char* button : {"按钮2", "按钮1", "按钮3", "按钮6"})
        window->findChild<QPushButton*>(QString::fromUtf8(button))->click();
    const bool saved = Save(*window, folder, name);
    window->close();
    return saved;
}

// Calculators are shown at work, with inputs typed in and "计算" pressed.
void FillPeriod(QWidget& window) {
    using namespace PeriodCalculator;
    PeriodForm& form = static_cast<PeriodWindow&>(window).form();
    const struct {
        int rockClass;
        const char *length, *advance, *time;
    } rows[] = {
        {0, "1200", "3", "10"}, {1, "850", "2.4", "12"}, {5, "420", "1.2", "14"}, {6, "150", "0.8", "16"}};
    for (int row = 0; row < 4; ++row) {
        form.select(Field(kRockClass, row), rows[row].rockClass);
        form.write(Field(kLength, row), rows[row].length);
        form.write(Field(kAdvance, row), rows[row].advance);
        form.write(Field(kCycleTime, row), rows[row].time);
    }
    form.pressCalculate();
}
struct Example {
    std::string_view calculator;
    void (*fill)(QWidget&);
};
constexpr Example kExamples[] = {{"period", &FillPeriod}};
} // namespace

int main(int argc, char** argv) {
    const QByteArray set = qgetenv("TC_SCREENSHOTS");
    const bool laptop = set == "laptop";
    const bool scaled = set == "scaled";
    // A screen large enough for every window, unless the laptop's is wanted.
    std::optional<OffscreenScreen> screen;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        screen.emplace(laptop ? QSize(1366, 768) : QSize(1920, 1200));
    QApplication app(argc, argv);
    if (screen) screen->applicationMade();
    SetUpAppearance();
    // Qt's own list: Unicode on every platform, where argv on Windows is in the ANSI code page.
    const QStringList arguments = QCoreApplication::arguments();
    const QDir folder(arguments.size() > 1 ? arguments[1] : QStringLiteral("docs/screenshots"));
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    // No message box may wait for an answer here.
    ScriptedMessages messages;
    messages.answerText("仪器松动"); // why the site-law example leaves its last record out
    ScriptedFiles files;
    WindowManager windows(FormContext{messages, files, QDir::tempPath().toStdU16String()});
    if (laptop)
        return SaveBlastingExample(windows, folder, "_1366x768") &&
                       SaveVentilationExample(windows, folder, "ventilation_example_1366x768") &&
                       Save(*SiteLawExample(windows), folder, "site_law_1366x768")
                   ? 0
                   : 1;
    const std::string suffix = scaled ? "_150" : "";
    bool ok = true;

    StartWindow start(windows);
    if (!scaled) {
        start.show();
        // A fixed moment, so that the pictures only change when the windows do.
        start.showTime(QDateTime(QDate(2026, 3, 1), QTime(14, 5, 7)));
        ok &= Save(start, folder, "start");
        start.findChild<QPushButton*>(QStringLiteral("按钮5_微信打赏"))->click();
        ok &= Save(start, folder, "start_code");
    }

    for (const CalculatorWindowEntry& calculator : CalculatorWindows())
        if (calculator.open) {
            QWidget* window = calculator.open(windows);
            for (const Example& example : kExamples)
                if (example.calculator == calculator.name) example.fill(*window);
            ok &= Save(*window, folder, std::string(calculator.name) + suffix);
            window->close();
        }
    ok &= SaveBlastingExample(windows, folder, suffix);
    ok &= SaveVentilationExample(windows, folder, "ventilation_example" + suffix);
    if (!scaled) {
        ok &= SaveVentilationExample(windows, folder, "ventilation_3000", "3000");
        // The fan library's table dialog, with the example fan.
        auto* ventilation = windows.open<VentilationWindow>();
        FanLibraryDialog library(ventilation->form(), ventilation);
        library.show();
        ok &= Save(library, folder, "fan_library");
        ventilation->close();
    }
    const auto save = [&](const NamedWindow& shot) {
        QWidget* window = shot.open(windows);
        ok &= Save(*window, folder, std::string(shot.name) + suffix);
        window->close();
    };
    if (!scaled)
        for (const NamedWindow& shot : kFixedWindows)
            save(shot);
    for (const NamedWindow& shot : kExampleWindows)
        if (!scaled || shot.name.starts_with("vibration_")) save(shot);
    return ok ? 0 : 1;
}

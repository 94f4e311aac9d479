#include "../support/blasting_example.h"
#include "calc/numeric.h"
#include "calc/vibration_calculator.h"
#include "io/program_paths.h"
#include "paint/firing_timeline.h"
#include "paint/svg_device.h"
#include "test_windows.h"
#include "ui/blasting_window.h"
#include "ui/face_layout_window.h"
#include "ui/vibration_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include "../support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace BlastingCalculator;

namespace {

class FaceLayoutWindowTest : public WindowTest<BlastingWindow> {
protected:
    QPushButton* drawingButton() const { return control<QPushButton>("按钮_炮眼布置图"); }

    void calculate(const std::string& area) {
        for (const auto& [field, text] : {std::pair{kArea, area},
                                          {kAdvance, "2"},
                                          {kArcLength, "18"},
                                          {kFloorLength, "10"},
                                          {kCutHoleCount, "5"}})
            window->programWrite(field, text);
        QTest::mouseClick(control<QPushButton>("按钮1"), Qt::LeftButton);
    }

    FaceLayoutWindow* drawing() const { return windows.find<FaceLayoutWindow>(); }
    template <class C> C* drawn(const char* name) const {
        auto* found = drawing()->findChild<C*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(FaceLayoutWindowTest, OpensAfterACalculationAndHandsItsLargestDelayChargeOn) {
    EXPECT_FALSE(drawingButton()->isEnabled());
    calculate("60");
    ASSERT_TRUE(drawingButton()->isEnabled());
    QTest::mouseClick(drawingButton(), Qt::LeftButton);
    ASSERT_NE(drawing(), nullptr);
    EXPECT_EQ(drawing()->windowTitle(), "炮眼布置图 — 隧道钻爆法施工计算 V1.0.2");

    // A row per group on its segment, the largest marked.
    const FaceLayoutForm& form = drawing()->form();
    const auto& l = form.layout();
    auto* table = drawn<QTableWidget>("单段药量");
    const auto rows = form.firingRows();
    ASSERT_EQ(table->rowCount(), static_cast<int>(rows.size()));
    ASSERT_EQ(rows.size(), l.groups.size());
    int largest = form.largestFiringRow();
    ASSERT_GT(largest, 0);
    EXPECT_EQ(ToNumber(ToUtf8(table->item(largest, 5)->text())), form.plan().maxCharge);
    EXPECT_EQ(table->item(largest, 5)->background().color(), QColor(255, 205, 205));
    EXPECT_EQ(table->item(largest - 1, 5)->background().style(), Qt::NoBrush);

    // The outer ring fires with the perimeter: their segment is now the largest.
    double together = 0;
    int perimeter = 0;
    for (const FaceLayout::Group& g : l.groups) {
        if (g.key == "auxiliary1" || g.key == "perimeter") together += g.holes * g.holeCharge;
        if (g.key == "perimeter") perimeter = g.delay;
    }
    drawn<QSpinBox>("auxiliary1")->setValue(perimeter);
    largest = form.largestFiringRow();
    const QString charge = ToQString(ToText(Round(together, 6)));
    EXPECT_EQ(table->item(largest, 2)->text(), QString::number(perimeter));
    EXPECT_EQ(table->item(largest, 0)->background().color(), QColor(255, 205, 205));
    EXPECT_EQ(drawn<QLabel>("最大单段药量")->text(), "最大单段药量：" + charge + " kg");

    QTest::mouseClick(drawn<QPushButton>("用于振速计算"), Qt::LeftButton);
    auto* vibration = windows.find<VibrationWindow>();
    ASSERT_NE(vibration, nullptr);
    EXPECT_EQ(ToQString(vibration->form().text(VibrationCalculator::kCharge)), charge);
    EXPECT_EQ(vibration->findChild<QLineEdit*>(ToQString(VibrationCalculator::kCharge))->text(), charge);
}

TEST_F(FaceLayoutWindowTest, FollowsTheNextCalculation) {
    calculate("60");
    QTest::mouseClick(drawingButton(), Qt::LeftButton);
    ASSERT_NE(drawing(), nullptr);
    window->programWrite(kArea, "10"); // the auxiliary holes are left no charge
    QTest::mouseClick(control<QPushButton>("按钮1"), Qt::LeftButton);
    EXPECT_EQ(drawn<QTableWidget>("各组段别")->rowCount(),
              4); // the double wedge's two steps, perimeter, floor
    EXPECT_NE(drawn<QLabel>("警告")->text().indexOf("未布置辅助眼"), -1);
}

TEST_F(FaceLayoutWindowTest, HoveringAHoleNamesIt) {
    calculate("60");
    QTest::mouseClick(drawingButton(), Qt::LeftButton);
    ASSERT_NE(drawing(), nullptr);
    auto* canvas = drawing()->findChild<FaceLayoutCanvas*>();
    ASSERT_NE(canvas, nullptr);
    const FaceLayout::Hole& corner = drawing()->form().layout().holes.back(); // the last floor hole
    const QPointF at =
        FaceTransform(drawing()->form().layout(), canvas->rect()).map(QPointF(corner.at.x, corner.at.y));
    EXPECT_EQ(canvas->holeAt(at + QPointF(2, 2)),
              QString::fromStdString("底板眼\nx = 4.750 m，y = 0.000 m\n第" + std::to_string(corner.delay) +
                                     "段（" + std::to_string(FaceLayout::DelayTime(corner.delay)) +
                                     " ms）\n装药量 0.7 kg"));
    EXPECT_EQ(canvas->holeAt(at + QPointF(30, 30)), "");
    // Fired hole by hole, the hole names its own time.
    drawing()->form().chooseSystem(FaceFiring::System::Electronic);
    EXPECT_NE(canvas->holeAt(at + QPointF(2, 2))
                  .indexOf(QStringLiteral("起爆时间 %1 ms").arg(drawing()->form().plan().times.back())),
              -1);
}

// After zooming, a double click or 适应窗口 fits the drawing again (the same hole under the same point); the
// context menu holds 适应窗口 and 工程信息…; a saved picture names its file and leaves the focus on the
// drawing.
TEST_F(FaceLayoutWindowTest, TheDrawingFitsAgainAndASavedPictureSaysWhere) {
    calculate("60");
    QTest::mouseClick(drawingButton(), Qt::LeftButton);
    ASSERT_NE(drawing(), nullptr);
    auto* canvas = drawing()->findChild<FaceLayoutCanvas*>();
    ASSERT_NE(canvas, nullptr);
    const FaceLayout::Hole& corner = drawing()->form().layout().holes.back();
    const QPointF at =
        FaceTransform(drawing()->form().layout(), canvas->rect()).map(QPointF(corner.at.x, corner.at.y));
    const QString named = canvas->holeAt(at);
    ASSERT_FALSE(named.isEmpty());
    const auto zoom = [canvas] {
        QWheelEvent wheel(QPointF(10, 10), canvas->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 480),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &wheel);
    };
    zoom();
    EXPECT_NE(canvas->holeAt(at), named);
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(canvas->holeAt(at), named);
    zoom();
    drawn<QPushButton>("适应窗口")->click();
    EXPECT_EQ(canvas->holeAt(at), named);
    QStringList menu;
    for (const QAction* action : canvas->actions())
        menu << action->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("适应窗口"), QStringLiteral("掏槽区放大"),
                                 QStringLiteral("工程信息…")}));
    // The cut's preset: a cut hole where the enlarged view puts it, far from where the whole face has it.
    drawn<QPushButton>("掏槽放大")->click();
    const FaceLayout::Layout& pattern = drawing()->form().layout();
    const QTransform enlarged =
        FaceTransform(pattern, canvas->rect(), CutDetailView(pattern, canvas->rect(), false));
    const FaceLayout::Point cut = pattern.holes.front().at;
    ASSERT_EQ(pattern.holes.front().type, FaceLayout::HoleType::Cut);
    EXPECT_TRUE(canvas->holeAt(enlarged.map(QPointF(cut.x, cut.y))).startsWith(QStringLiteral("掏槽眼")));
    EXPECT_GT(enlarged.m11(), 2 * FaceTransform(pattern, canvas->rect()).m11());

    TempFolder folder;
    services.files.answer(PathText(folder / Utf8Path("布置图.png")));
    auto* save = drawn<QPushButton>("保存图片");
    drawing()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(drawing()));
    save->setFocus();
    ASSERT_TRUE(save->hasFocus());
    save->click();
    EXPECT_EQ(services.messages.texts().back(), "导出成功！\n" + PathText(folder / Utf8Path("布置图.png")));
    EXPECT_FALSE(save->hasFocus());
}

// In the calculator's limit case (auxiliary charge below zero) the pattern is a sketch: its largest charge
// per delay is not handed on, and the window says why.
TEST_F(FaceLayoutWindowTest, TheLimitCasesChargeIsNotHandedOn) {
    window->programWrite(kSpecificCharge, "0.2");
    calculate("60");
    QTest::mouseClick(drawingButton(), Qt::LeftButton);
    ASSERT_NE(drawing(), nullptr);
    ASSERT_TRUE(drawing()->form().resultsFailed());
    QTest::mouseClick(drawn<QPushButton>("用于振速计算"), Qt::LeftButton);
    EXPECT_EQ(windows.find<VibrationWindow>(), nullptr);
    EXPECT_EQ(services.messages.texts().back(), FaceLayoutForm::kNotForVibration);
}

// Ctrl+Z and Ctrl+Y in the window undo and redo an edited delay.
TEST_F(FaceLayoutWindowTest, CtrlZUndoesAnEditedDelay) {
    calculate("60");
    QTest::mouseClick(drawingButton(), Qt::LeftButton);
    ASSERT_NE(drawing(), nullptr);
    drawing()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(drawing()));
    const int floor = drawing()->form().layout().groups.back().delay;
    drawing()->form().setDelay("floor", 19);
    QTest::keyClick(drawing(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(drawing()->form().layout().groups.back().delay, floor);
    QTest::keyClick(drawing(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(drawing()->form().layout().groups.back().delay, 19);
}

// The saved SVG is a well-formed document with the outline, a symbol per hole and the legend's texts.
TEST(FaceLayoutPicture, SvgHoldsTheDrawing) {
    ScriptedServices services;
    FaceLayoutForm form(services.context);
    form.follow(FaceLayout::ReadInputs(BlastingWorkedExample()));
    QXmlStreamReader svg(FaceLayoutSvg(form.layout(), QSize(1200, 900)));
    int shapes = 0;
    QStringList texts;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        if (svg.name() == u"path" || svg.name() == u"polygon") ++shapes;
        if (svg.name() == u"text") texts.append(svg.readElementText());
    }
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    const FaceLayout::Layout& l = form.layout();
    EXPECT_GE(shapes, static_cast<int>(l.holes.size()) + 1); // every hole and the outline
    int cut = 0;
    for (const FaceLayout::Hole& h : l.holes)
        cut += h.type == FaceLayout::HoleType::Cut ? 1 : 0;
    EXPECT_TRUE(texts.contains(QString("掏槽眼  %1个").arg(cut))) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.contains(QString::number(l.holes.back().delay))); // a floor hole's delay
}

// The texts a drawing of the form paints, through the SVG it makes (in runs of one script each).
QStringList PaintedTexts(const std::function<void(QPainter&, const QRectF&)>& paint) {
    SvgDevice device(QSize(1000, 800));
    {
        QPainter painter(&device);
        paint(painter, QRectF(0, 0, 1000, 800));
    }
    QXmlStreamReader svg(device.svg());
    QStringList texts;
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == u"text")
            texts.append(svg.readElementText());
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    return texts;
}

// The sections and the charging structure name what they show, for patterns at the edges of what is drawn:
// each title and label of the sections, each kind's charge, and the warning where cartridges overfill a hole.
TEST(FaceLayoutPicture, SectionsAndChargingNameWhatTheyShow) {
    using F = FaceLayoutForm;
    struct Case {
        const char* name;
        FaceLayout::CutType cut;
        F::DesignInput input; // set as the user would, to `text`
        const char* text;
        double cutHoles;
        bool overfull;
    };
    const Case cases[] = {
        {"worked example", FaceLayout::CutType::Wedge, F::kWedgeAngle, "65", 5, false},
        {"steep wedge", FaceLayout::CutType::Wedge, F::kWedgeAngle, "75", 5, false},
        {"six empty holes", FaceLayout::CutType::Parallel, F::kEmptyHoles, "6", 5, false},
        {"no cut", FaceLayout::CutType::Wedge, F::kWedgeAngle, "65", 0, false},
        {"heavy holes", FaceLayout::CutType::Parallel, F::kCartridgeWeight, "0.05", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServices services;
        FaceLayoutForm form(services.context);
        FaceLayout::Inputs in = FaceLayout::ReadInputs(BlastingWorkedExample("60"));
        in.holes[0] = c.cutHoles;
        form.follow(in);
        form.chooseCut(c.cut);
        ASSERT_TRUE(form.setDesign(c.input, c.text));
        ASSERT_TRUE(form.layout().drawable()) << form.layout().error;
        const QStringList sections = PaintedTexts(
            [&](QPainter& p, const QRectF& area) { PaintFaceSections(p, form.sections(), area); });
        ASSERT_EQ(form.sections().size(), 2u);
        const QString painted = sections.join(QString()); // the SVG splits a text where its script changes
        for (const FaceSection::View& v : form.sections()) {
            EXPECT_TRUE(sections.contains(ToQString(v.title))) << v.title;
            for (const FaceSection::Label& l : v.labels)
                EXPECT_TRUE(painted.contains(ToQString(l.text))) << l.text;
        }
        const QStringList charging =
            PaintedTexts([&](QPainter& p, const QRectF& area) { PaintCharging(p, form.charging(), area); });
        ASSERT_EQ(form.charging().size(), form.parameters().rows.size());
        for (const FaceCharging::Charge& charge : form.charging())
            EXPECT_TRUE(std::any_of(charging.begin(), charging.end(), [&](const QString& t) {
                return t.startsWith(ToQString(charge.name) + QStringLiteral("（"));
            })) << charge.name;
        EXPECT_EQ(charging.contains(QStringLiteral("药卷长度超过炮眼长度，请调整药卷规格或单孔装药量")),
                  c.overfull);
    }
}

// A typed design value: a bad one is refused with its message and the field shows the kept value; a good one
// redraws the pattern and its parameter table, whose last row holds the totals.
TEST_F(FaceLayoutWindowTest, DesignInputsRedrawOrAreRefused) {
    calculate("60");
    QTest::mouseClick(drawingButton(), Qt::LeftButton);
    ASSERT_NE(drawing(), nullptr);
    auto* angle = drawn<QLineEdit>("楔形掏槽角度");
    ASSERT_EQ(angle->text(), "65");
    const auto type = [angle](const QString& text) {
        angle->setText(text);
        emit angle->editingFinished();
    };
    services.messages.clear(); // the calculation's own
    type("80");
    EXPECT_EQ(services.messages.texts(), std::vector<std::string>{"楔形掏槽角度应为55°～75°"});
    EXPECT_EQ(angle->text(), "65");
    type("70");
    EXPECT_EQ(services.messages.texts().size(), 1u);
    EXPECT_EQ(drawing()->form().source().wedgeAngle, 70);

    auto* table = drawn<QTableWidget>("炮眼参数表");
    const auto& rows = drawing()->form().parameters().rows;
    ASSERT_EQ(table->rowCount(), static_cast<int>(rows.size()) + 1);
    EXPECT_EQ(table->item(table->rowCount() - 1, 0)->text(), "合计");
    EXPECT_EQ(table->item(table->rowCount() - 1, 1)->text(),
              QString::number(drawing()->form().layout().holes.size()));
    // The empty holes belong to the parallel cut: their fields open with it.
    auto* empty = drawn<QLineEdit>("空孔数量");
    EXPECT_FALSE(empty->isEnabled());
    drawn<QComboBox>("掏槽形式")->setCurrentIndex(1);
    EXPECT_TRUE(empty->isEnabled());
    EXPECT_FALSE(angle->isEnabled());
    empty->setText("2");
    emit empty->editingFinished();
    EXPECT_EQ(drawing()->form().layout().emptyHoles.size(), 2u);
    EXPECT_NE(drawn<QLabel>("掏槽参数")->text().indexOf("φ = 0.144 m"), -1)
        << drawn<QLabel>("掏槽参数")->text().toStdString();
}

} // namespace

// The timeline: a bar per window, red above Q允许, and the Q允许 line across; in the window on its own tab.
TEST(FiringTimeline, DrawsTheBarsAndTheAllowedLine) {
    const QColor under(60, 120, 200), over(220, 40, 40);
    const auto count = [](const QImage& image, QColor colour, int column = -1) {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = column < 0 ? 0 : column; x < (column < 0 ? image.width() : column + 1); ++x)
                found += image.pixelColor(x, y) == colour ? 1 : 0;
        return found;
    };
    const std::vector<FaceFiring::Window> windows = {{0, 2, 4}, {100, 3, 12}, {200, 1, 6}};
    QImage image(600, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    PaintFiringTimeline(painter, windows, 10.0, QRectF(image.rect()));
    painter.end();
    EXPECT_GT(count(image, under), 200);
    EXPECT_GT(count(image, over), 200);
    // The bars stand where their times are: the over one in the middle, none at the right edge.
    int middle = -1;
    for (int x = 0; x < image.width() && middle < 0; ++x)
        if (count(image, over, x) > 20) middle = x;
    EXPECT_GT(middle, 250);
    EXPECT_LT(middle, 400);
    // The dashed Q允许 line reaches across the plot, above the bars under it.
    int line = 0;
    for (int y = 0; y < image.height(); ++y)
        line = std::max(line, [&] {
            int red = 0;
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y).red() > 150 && image.pixelColor(x, y).green() < 80 ? 1 : 0;
            return red;
        }());
    EXPECT_GT(line, 200);
}

TEST_F(FaceLayoutWindowTest, TheTimelineTabDrawsTheDesign) {
    calculate("60");
    QTest::mouseClick(drawingButton(), Qt::LeftButton);
    ASSERT_NE(drawing(), nullptr);
    drawing()->form().chooseSystem(FaceFiring::System::Electronic);
    auto* timeline = drawn<QWidget>("起爆时序");
    timeline->resize(600, 400);
    const QImage shown = timeline->grab().toImage();
    int bars = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            bars += shown.pixelColor(x, y) == QColor(60, 120, 200) ? 1 : 0;
    EXPECT_GT(bars, 100);
}

// The front view labels the holes as the design fires them: every sector's segment once Q允许 splits the
// rings; firing times for electronic detonators, the ones that would overlap left out.
TEST(FaceLayoutPicture, HolesAreLabelledAsTheDesignFiresThem) {
    ScriptedServices services;
    FaceLayoutForm form(services.context);
    form.follow(FaceLayout::ReadInputs(BlastingWorkedExample("60")));
    ASSERT_TRUE(form.setFiring(FaceLayoutForm::kAllowed, "10"));
    const auto painted = [&form](bool times) {
        FaceView view;
        view.firing = times ? form.plan().times : form.plan().segments;
        view.times = times;
        return PaintedTexts(
            [&](QPainter& p, const QRectF& area) { PaintFaceLayout(p, form.layout(), area, view); });
    };
    const QStringList segments = painted(false);
    for (const FaceFiring::Sector& s : form.plan().sectors)
        EXPECT_TRUE(segments.contains(QString::number(s.segment))) << s.segment;
    form.chooseSystem(FaceFiring::System::Electronic);
    const QStringList times = painted(true);
    int shown = 0;
    for (const int t : form.plan().times)
        shown += times.contains(QString::number(t)) ? 1 : 0;
    EXPECT_TRUE(times.contains(QString::number(form.plan().totalMs)));
    EXPECT_GT(shown, static_cast<int>(form.plan().times.size()) / 3);
    EXPECT_LE(shown, static_cast<int>(form.plan().times.size()));
}

// The printed pattern at the report's size (at 96 pixels per inch), the worked example and a face of 150 m²,
// both cuts: no label overlaps another label or a hole, each delay fired shows at least once, and
// the cut's detail labels every cut hole.
TEST(FaceLayoutPicture, PrintedLabelsKeepClearOfEachOtherAndOfTheHoles) {
    const QRectF page(0, 0, BlastingForm::kPatternSize.widthCm / 2.54 * 96,
                      BlastingForm::kPatternSize.heightCm / 2.54 * 96);
    for (const char* area : {"60", "150"})
        for (const auto cut : {FaceLayout::CutType::Wedge, FaceLayout::CutType::Parallel}) {
            FaceLayout::Inputs inputs = FaceLayout::ReadInputs(BlastingWorkedExample(area));
            inputs.cut = cut;
            const FaceLayout::Layout layout = FaceLayout::Build(inputs);
            ASSERT_TRUE(layout.drawable()) << layout.error;
            FaceView front;
            front.print = true;
            for (const FaceView& view : {front, CutDetailView(layout, page, true)}) {
                SCOPED_TRACE(std::string(area) + " m², cut " + std::to_string(static_cast<int>(cut)) +
                             (view.zoom > 1 ? ", detail" : ", front"));
                const std::vector<FaceLabel> labels = FaceLabels(layout, page, view);
                const std::vector<QRectF> holes = FaceSymbolBoxes(layout, page, view);
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    for (std::size_t j = i + 1; j < labels.size(); ++j)
                        EXPECT_FALSE(labels[i].box.intersects(labels[j].box)) << i << " " << j;
                    for (const QRectF& hole : holes)
                        EXPECT_FALSE(labels[i].box.intersects(hole)) << i;
                }
                std::set<int> shown, cutShown;
                for (const FaceLabel& l : labels) {
                    shown.insert(l.text.toInt());
                    if (layout.holes[l.hole].type == FaceLayout::HoleType::Cut) cutShown.insert(int(l.hole));
                }
                std::size_t cutHoles = 0;
                for (const FaceLayout::Hole& h : layout.holes) {
                    if (view.zoom == 1) {
                        EXPECT_TRUE(shown.count(h.delay)) << h.delay;
                    }
                    cutHoles += h.type == FaceLayout::HoleType::Cut ? 1 : 0;
                }
                if (view.zoom > 1) {
                    EXPECT_EQ(cutShown.size(), cutHoles);
                }
            }
        }
}

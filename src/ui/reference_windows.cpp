/*
 * Builds the reference windows. Each one gets its title and a fixed size from Frame, then places
 * its controls through a Layout, by name and by rectangle. Pictures are PaintedPicture widgets
 * that run the drawing functions declared in reference_drawings.h. ParallelCutWindow puts its
 * pictures inside two group boxes, named as the parent of each picture. AdvanceTableWindow shows a
 * single text box through AddTextBox instead of pictures.
 */
#include "ui/reference_windows.h"

#include "ui/layout.h"
#include "ui/reference_drawings.h"
#include "ui/text_box.h"

#include <QLabel>

namespace {
void Frame(QWidget& window, const QString& title, int width, int height) {
    window.setWindowTitle(title);
    // A fixed size keeps the window from being resized, so the placed rectangles stay where they
    // were set.
    window.setFixedSize(width, height);
}

void AddPicture(Layout& layout, std::string_view name, Place place, Drawing drawing,
                std::string_view parent = {}) {
    // The drawing is moved into a new PaintedPicture. Its parent, when given, names a control
    // placed earlier, such as the group boxes below.
    layout.place(new PaintedPicture(std::move(drawing)), name, place, parent);
}
} // namespace

WedgeCutWindow::WedgeCutWindow(QWidget* parent) : QWidget(parent) {
    Frame(*this, QStringLiteral("斜眼楔形掏槽"), 969, 623);
    Layout layout(this);
    constexpr LayoutItem kText[] = {
        {Control::Label,
         "标签1",
         {48, 32, 488, 40},
         "楔形掏槽是隧道掏槽爆破中主要的掏槽形式，有单机楔形掏槽和多级复式掏槽之分。\n"
         "循环进尺较大时宜采用多级复式楔形掏槽"},
    };
    layout.add(kText);
    AddPicture(layout, "图片框1", {41, 73, 359, 208}, drawings::WedgeSingleStage);
    AddPicture(layout, "图片框2", {38, 283, 362, 295}, drawings::WedgeMultiStage);
    AddPicture(layout, "图片框3", {408, 72, 240, 232}, drawings::WedgeFrontView);
    AddPicture(layout, "图片框4", {408, 466, 528, 104}, drawings::WedgeParameters);
}

ParallelCutWindow::ParallelCutWindow(QWidget* parent) : QWidget(parent) {
    Frame(*this, QStringLiteral("直眼掏槽选型"), 1106, 843);
    Layout layout(this);
    constexpr LayoutItem kGroups[] = {
        {Control::Group, "分组框1", {24, 24, 488, 736}, "小直径空孔直孔掏槽布置"},
        {Control::Group, "分组框2", {528, 27, 528, 733}, "大直径空孔直孔掏槽布置"},
    };
    layout.add(kGroups);
    // The five tops stack pictures 128 pixels high inside 分组框1, and each top is indexed in step
    // with the five drawings of SmallEmptyHoleCuts. The arrays and the loop bound must match that
    // array's size.
    const int smallTops[] = {40, 183, 324, 462, 598};
    const char* smallNames[] = {"图片框1", "图片框2", "图片框3", "图片框4", "图片框5"};
    for (std::size_t i = 0; i < 5; ++i)
        AddPicture(layout, smallNames[i], {16, smallTops[i], 456, 128}, drawings::SmallEmptyHoleCuts()[i],
                   "分组框1");
    // The two large-hole pictures are each 277 pixels high, and the second starts at 325, below
    // the first, which ends at 317.
    const int largeTops[] = {40, 325};
    const char* largeNames[] = {"图片框6", "图片框7"};
    for (std::size_t i = 0; i < 2; ++i)
        AddPicture(layout, largeNames[i], {16, largeTops[i], 520, 277}, drawings::LargeEmptyHoleCuts()[i],
                   "分组框2");
}

CycleTimeTableWindow::CycleTimeTableWindow(QWidget* parent) : QWidget(parent) {
    Frame(*this, QStringLiteral("隧道循环时间参考表"), 698, 407);
    Layout layout(this);
    AddPicture(layout, "图片框1", {32, 20, 632, 332}, drawings::CycleTimes);
}

AdvanceTableWindow::AdvanceTableWindow(QWidget* parent) : QWidget(parent) {
    Frame(*this, QStringLiteral("进尺参考表"), 618, 267);
    const QString text = QStringLiteral(
        "\n\n"
        "    "
        "根据铁建部120号文件《关于进一步明确软弱围岩及不良地质铁路隧道设计施工有关技术规定的通知》要求：\n"
        "     8、软弱围岩隧道Ⅳ、Ⅴ、Ⅵ级地段采用台阶法施工时，应符合以下规定：\n"
        "      （1）上台阶阶每循环开挖支护进尺Ⅴ、Ⅵ级围岩不应大于1榀钢架间距，Ⅳ级围岩不得大于2榀钢架间距。\n"
        "      （2）墙每循环开挖支护进尺不得大于2榀。\n"
        "      （3）仰拱开挖前必须完成钢架锁脚锚杆，每循环开挖进尺不得大于3m。\n"
        "      （4）隧道开挖后初期支护应及时施作并封闭成环，Ⅳ、Ⅴ、Ⅵ级围岩封闭位置距离掌子面不得大于35m。\n"
        "\n"
        "   作者语：\n"
        "    "
        "公路和市政隧道对开挖进尺目前无明确的进尺长度限制，大多数依设计要求及现场经验综合确定，实际施工中与"
        "铁路隧道基本一致，铁路隧道进尺要求可作为参考依据！");
    // The leading line breaks and spaces in the text make its top margin and indents, since it is
    // shown as one block.
    AddTextBox(this, "编辑框2_说明框", QRect(6, 11, 600, 220), Qt::white, QColor(64, 128, 128), text, 90);
}

VibrationStandardWindow::VibrationStandardWindow(QWidget* parent) : QWidget(parent) {
    Frame(*this, QStringLiteral("爆破振动安全允许标准"), 715, 717);
    Layout layout(this);
    AddPicture(layout, "图片框1", {27, 16, 632, 336}, drawings::VibrationStandard);
    // The notes start at 352, which is 16 + 336, directly under the table.
    AddPicture(layout, "图片框2", {27, 352, 632, 256}, drawings::VibrationStandardNotes);
    // The label sits at y 616, just below the notes picture, which ends at 352 + 256 = 608.
    constexpr LayoutItem kNote[] = {
        {Control::Label,
         "标签1",
         {40, 616, 624, 40},
         "本软件中安全允许质点振动速度 V /(cm/s)取值按照10Hz＜f ≤ "
         "50Hz范围选取，实际计算过程中应根据现场建筑情况"
         "确定后进行比较。"},
    };
    layout.add(kNote);
}

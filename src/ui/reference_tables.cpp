/*
 * Draws three reference pictures with the kit helpers: the cycle-time table with its note below
 * it, the table of permissible vibration velocities, and the notes that go with that table. Each
 * picture starts from kit::Paper, which returns the area to draw in. The two tables are headed by
 * Titled and laid out by kit::Table. Each table takes a column-size array, a row-size array and a
 * list of cells. A cell gives its row, its column, its text, then its row span and column span,
 * and a flag that only header and total cells set.
 */
#include "calc/vibration_standard.h"
#include "paint/qt_types.h"
#include "ui/drawing_kit.h"
#include "ui/reference_drawings.h"

#include <QPainter>

#include <vector>

namespace drawings {
namespace {

// A title over a table, and the area left below it.
QRectF Titled(QPainter& painter, const QRectF& box, const QString& title, const QString& subtitle) {
    const QRectF area = kit::Paper(painter, box);
    kit::Text(painter, QPointF(area.center().x(), area.top() + 12), title, 16, kit::kInk, true);
    double top = area.top() + 26;
    if (!subtitle.isEmpty()) {
        kit::Text(painter, QPointF(area.center().x(), top + 8), subtitle, 12);
        top += 20;
    }
    // The table area is inset 6 pixels at each side and starts 4 pixels below the headings. For
    // example, a paper area from y 0 to 300 with a subtitle gives top 46, so the area runs from y
    // 50 with a height of 248, ending 2 pixels above the paper's bottom.
    return QRectF(area.left() + 6, top + 4, area.width() - 12, area.bottom() - top - 6);
}

} // namespace

void CycleTimes(QPainter& painter, const QRectF& box) {
    const QRectF area = Titled(painter, box, QStringLiteral("隧道钻爆法施工循环时间参考表"),
                               QStringLiteral("（每循环各工序作业时间，单位：h）"));
    // There are five columns: the work step, rock classes III, IV and V, and the main factors.
    // There are eight rows: the header, six work steps, the total and the usual advance. These
    // counts must cover every row and column index used in cells.
    const double columns[] = {2.3, 1.2, 1.2, 1.2, 3.0};
    const double rows[] = {1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<kit::Cell> cells = {
        {0, 0, QStringLiteral("工序"), 1, 1, true},
        {0, 1, QStringLiteral("Ⅲ级围岩"), 1, 1, true},
        {0, 2, QStringLiteral("Ⅳ级围岩"), 1, 1, true},
        {0, 3, QStringLiteral("Ⅴ级围岩"), 1, 1, true},
        {0, 4, QStringLiteral("主要影响因素"), 1, 1, true},
        {1, 0, QStringLiteral("测量布眼、钻孔")},
        {1, 1, QStringLiteral("3.0～4.0")},
        {1, 2, QStringLiteral("2.5～3.0")},
        {1, 3, QStringLiteral("1.5～2.0")},
        {1, 4, QStringLiteral("炮眼数量、钻孔机具")},
        {2, 0, QStringLiteral("装药、联线")},
        {2, 1, QStringLiteral("1.0～1.5")},
        {2, 2, QStringLiteral("1.0～1.5")},
        {2, 3, QStringLiteral("0.5～1.0")},
        {2, 4, QStringLiteral("炮眼数量、装药人数")},
        {3, 0, QStringLiteral("爆破、通风排烟")},
        {3, 1, QStringLiteral("0.5～1.0")},
        {3, 2, QStringLiteral("0.5～1.0")},
        {3, 3, QStringLiteral("0.5～1.0")},
        {3, 4, QStringLiteral("通风方式、独头掘进长度")},
        {4, 0, QStringLiteral("出渣（含找顶排险）")},
        {4, 1, QStringLiteral("3.0～4.0")},
        {4, 2, QStringLiteral("2.0～3.0")},
        {4, 3, QStringLiteral("1.5～2.0")},
        {4, 4, QStringLiteral("出渣设备、运输距离")},
        {5, 0, QStringLiteral("初期支护（喷锚、钢架）")},
        {5, 1, QStringLiteral("1.0～2.0")},
        {5, 2, QStringLiteral("3.0～4.0")},
        {5, 3, QStringLiteral("4.0～6.0")},
        {5, 4, QStringLiteral("支护类型及工程量")},
        {6, 0, QStringLiteral("每循环合计"), 1, 1, true},
        {6, 1, QStringLiteral("8.5～12.5"), 1, 1, true},
        {6, 2, QStringLiteral("9.0～12.5"), 1, 1, true},
        {6, 3, QStringLiteral("8.0～12.0"), 1, 1, true},
        {6, 4, QStringLiteral("")},
        {7, 0, QStringLiteral("常用循环进尺（m）")},
        {7, 1, QStringLiteral("3.0～3.5")},
        {7, 2, QStringLiteral("2.0～2.5")},
        {7, 3, QStringLiteral("0.6～1.2")},
        {7, 4, QStringLiteral("开挖方法、钢架间距")},
    };
    // The table gives up its last 40 pixels to the note, which starts 6 pixels below the table's
    // bottom edge.
    const double noteHeight = 40;
    kit::Table(painter, area.adjusted(0, 0, 0, -noteHeight), columns, rows, cells);
    const QString note[] = {
        QStringLiteral("注：表中数值为钻爆法施工的典型值，仅供参考。实际循环时间与断面大小、"
                       "施工方法、机械配置和管理水平有关，应按具体工程确定，并以现场实测修正。")};
    kit::Paragraphs(painter, QRectF(area.left(), area.bottom() - noteHeight + 6, area.width(), noteHeight),
                    note, 12);
}

void VibrationStandard(QPainter& painter, const QRectF& box) {
    const QRectF area = Titled(painter, box, QStringLiteral("爆破振动安全允许标准"),
                               QStringLiteral("（GB 6722—2014《爆破安全规程》）"));
    // There are six columns: the serial number, two columns for the protected object, and the
    // three frequency bands.
    const double columns[] = {0.55, 2.05, 1.55, 1.1, 1.4, 1.1};
    // There are fourteen rows: two header rows, then twelve data rows, starting at row 2, one for
    // each entry of names.
    const double rows[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The ranges are the program's own table; the names are the standard's wording.
    const char16_t* const names[] = {
        u"土窑洞、土坯房、毛石房屋",
        u"一般民用建筑物",
        u"工业和商业建筑物",
        u"一般古建筑与古迹",
        u"运行中的水电站及发电厂中心控制室设备",
        u"水工隧洞",
        u"交通隧道",
        u"矿山巷道",
        u"永久性岩石高边坡",
        u"龄期：初凝～3 d",
        u"龄期：3 d～7 d",
        u"龄期：7 d～28 d",
    };
    // The last two cells are the concrete entry. Its number and its name each span rows 11 to 13,
    // beside the three age rows that the loop fills in column 2.
    std::vector<kit::Cell> cells = {
        {0, 0, QStringLiteral("序号"), 2, 1, true},
        {0, 1, QStringLiteral("保护对象类别"), 2, 2, true},
        {0, 3, QStringLiteral("安全允许质点振动速度 V /(cm/s)"), 1, 3, true},
        {1, 3, QStringLiteral("f ≤ 10 Hz"), 1, 1, true},
        {1, 4, QStringLiteral("10 Hz < f ≤ 50 Hz"), 1, 1, true},
        {1, 5, QStringLiteral("f > 50 Hz"), 1, 1, true},
        {11, 0, QStringLiteral("10"), 3, 1},
        {11, 1, QStringLiteral("新浇大体积混凝土（C20）"), 3, 1},
    };
    // Entries 0 to 8 get a serial number and a name spanning columns 1 and 2. Entries 9 to 11 are
    // the concrete ages and take column 2 only, under the merged cells at row 11. For example, i =
    // 9 puts its name at row 11, column 2.
    for (int i = 0; i < 12; ++i) {
        const int r = i + 2;
        if (i < 9) {
            cells.push_back({r, 0, QString::number(i + 1)});
            cells.push_back({r, 1, QString::fromUtf16(names[i]), 1, 2});
        } else {
            cells.push_back({r, 2, QString::fromUtf16(names[i])});
        }
        // Inside namespace drawings, the unqualified name VibrationStandard means this drawing
        // function, so the :: prefix is needed to reach the global class. kRanges is read for rows
        // 0 to 11 and bands 0 to 2, filling columns 3 to 5.
        for (int band = 0; band < 3; ++band)
            cells.push_back({r, 3 + band, ToQString(::VibrationStandard::kRanges[i][band])});
    }
    kit::Table(painter, area, columns, rows, cells);
}

void VibrationStandardNotes(QPainter& painter, const QRectF& box) {
    const QRectF area = kit::Paper(painter, box);
    const QString notes[] = {
        QStringLiteral("注：1. 表中质点振动速度为三个分量中的最大值，振动频率为主振频率。"),
        QStringLiteral(
            "2. 频率范围根据现场实测波形确定或按如下数据选取：硐室爆破 f < 20\u00a0Hz；露天深孔爆破 "
            "f = 10～60\u00a0Hz；露天浅孔爆破 f = 40～100\u00a0Hz；地下深孔爆破 f = 30～100\u00a0Hz；"
            "地下浅孔爆破 f = 60～300\u00a0Hz。"),
        QStringLiteral("3. 爆破振动监测应同时测定质点振动相互垂直的三个分量。"),
        QStringLiteral("选用说明："),
        QStringLiteral("① 选取建筑物安全允许振速时，应综合考虑建筑物的重要性、建筑质量、新旧程度、自振频率、"
                       "地基条件等因素；"),
        QStringLiteral("② 省级以上（含省级）重点保护古建筑与古迹的安全允许振速，应经专家论证后选取；"),
        QStringLiteral("③ 选取隧道、巷道安全允许振速时，应综合考虑构筑物的重要性、围岩状况、断面大小、埋深、"
                       "爆源方向、周边环境等因素；"),
        QStringLiteral("④ 非挡水新浇大体积混凝土的安全允许振速，可按本表给出的上限值选取。"),
    };
    // The notes get no title and are inset 10 pixels at each side.
    kit::Paragraphs(painter, area.adjusted(10, 4, -10, -2), notes, 12);
}

} // namespace drawings

#include "paint/qt_picture_painter.h"

#include "paint/bar_chart_painter.h"
#include "paint/face_layout_painter.h"
#include "paint/fan_chart_painter.h"
#include "paint/firing_timeline.h"
#include "paint/png_encoder.h"
#include "paint/qt_types.h"
#include "paint/site_law_chart_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Pixels per centimetre of a report picture: 150 dots per inch, sharp in print and small in the file.
constexpr double kPixelsPerCm = 150 / 2.54;
// Text in a report picture is 9 pt at the printed size, as the table text beside it.
constexpr double kTextPoints = 9;

template <class Paint> std::string Png(PictureSize size, Paint paint) {
    const int width = std::max(1, static_cast<int>(std::lround(size.widthCm * kPixelsPerCm)));
    const int height = std::max(1, static_cast<int>(std::lround(size.heightCm * kPixelsPerCm)));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const QFont font = UiFont(static_cast<int>(std::lround(kTextPoints / 72 * 2.54 * kPixelsPerCm)));
        paint(painter, QRectF(0, 0, width, height), font);
    }
    return EncodePng(image);
}

// The windows' pictures are laid out in screen pixels: painted at 96 dots per inch on the report's page
// size, then scaled to the file's resolution, their texts print at the size the window shows them.
template <class Paint> std::string ScreenPng(PictureSize size, Paint paint) {
    return Png(size, [&](QPainter& p, const QRectF& area, const QFont&) {
        constexpr double kScreenPixelsPerCm = 96 / 2.54;
        const double scale = kPixelsPerCm / kScreenPixelsPerCm;
        p.scale(scale, scale);
        paint(p, QRectF(0, 0, area.width() / scale, area.height() / scale));
    });
}

#ifndef _WIN32
// The command-line tool paints its pictures with a font configuration of its own: the font folders and
// caches that Debian's configuration names, only the families UiFont asks for, and the rendering Debian's
// rules give them (slight hinting, grey antialiasing). A report's pictures are then the same whatever a
// user's font rules say, and the tool does not read the system's rules (some hundred files of XML), which
// cost more than painting a chart. A user who points FONTCONFIG_FILE or FONTCONFIG_PATH elsewhere keeps
// that choice, and a machine with none of the families keeps its own configuration, so that text still
// falls back to some font.
void UseReportFontConfiguration() {
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return;
    QString accepted;
    for (const QString& family : UiFontFamilies())
        accepted += QStringLiteral("<pattern><patelt name=\"family\"><string>%1</string></patelt></pattern>")
                        .arg(family.toHtmlEscaped());
    const QByteArray text = QStringLiteral(R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont><acceptfont>%1</acceptfont><rejectfont><pattern/></rejectfont></selectfont>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
</fontconfig>
)")
                                .arg(accepted)
                                .toUtf8();
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    const auto* bytes = reinterpret_cast<const FcChar8*>(text.constData());
    if (FcConfigParseAndLoadFromMemory(config, bytes, FcFalse) && FcConfigBuildFonts(config)) {
        const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
        if (fonts && fonts->nfont > 0) FcConfigSetCurrent(config);
    }
    FcConfigDestroy(config);
}
#endif

} // namespace

QtPicturePainter::QtPicturePainter() = default;
QtPicturePainter::~QtPicturePainter() = default;

void QtPicturePainter::ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 3;
    static char name[] = "tunnelcalc-cli";
    static char option[] = "-platform";
#ifdef _WIN32
    // Windows' own platform paints with the system's fonts (微软雅黑) and shows no window; the offscreen one
    // would look for fonts in a Qt folder that a Windows machine does not have.
    static char platform[] = "windows";
#else
    static char platform[] = "offscreen";
    UseReportFontConfiguration();
#endif
    static char* argv[] = {name, option, platform, nullptr};
    m_application = std::make_unique<QGuiApplication>(argc, argv);
}

std::string QtPicturePainter::barChart(const ReportChart& chart, PictureSize size) {
    ensureApplication();
    return Png(size, [&](QPainter& p, const QRectF& area, const QFont& font) {
        PaintReportChart(p, chart, area, font);
    });
}

std::string QtPicturePainter::faceLayout(const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                                         PictureSize size) {
    ensureApplication();
    FaceView view;
    view.print = true;
    FiringLabels(plan, view);
    return ScreenPng(size, [&](QPainter& p, const QRectF& area) { PaintFaceLayout(p, layout, area, view); });
}

std::string QtPicturePainter::firingTimeline(const std::vector<FaceFiring::Window>& windows,
                                             std::optional<double> allowed, PictureSize size) {
    ensureApplication();
    return ScreenPng(
        size, [&](QPainter& p, const QRectF& area) { PaintFiringTimeline(p, windows, allowed, area); });
}

std::string QtPicturePainter::cutDetail(const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                                        PictureSize size) {
    ensureApplication();
    return ScreenPng(size, [&](QPainter& p, const QRectF& area) {
        FaceView view = CutDetailView(layout, area, true);
        FiringLabels(plan, view);
        PaintFaceLayout(p, layout, area, view);
    });
}

std::string QtPicturePainter::faceSections(const std::vector<FaceSection::View>& views, PictureSize size) {
    ensureApplication();
    return ScreenPng(size, [&](QPainter& p, const QRectF& area) { PaintFaceSections(p, views, area); });
}

std::string QtPicturePainter::charging(const std::vector<FaceCharging::Charge>& charges, PictureSize size) {
    ensureApplication();
    return ScreenPng(size, [&](QPainter& p, const QRectF& area) { PaintCharging(p, charges, area); });
}

std::string QtPicturePainter::fanChart(const FanChart& chart, PictureSize size) {
    ensureApplication();
    return ScreenPng(size, [&](QPainter& p, const QRectF& area) { PaintFanChart(p, area, chart); });
}

std::string QtPicturePainter::siteLawChart(const std::optional<SiteLaw::Fit>& fit,
                                           const std::vector<SiteLaw::Record>& records, PictureSize size) {
    ensureApplication();
    return ScreenPng(size,
                     [&](QPainter& p, const QRectF& area) { PaintSiteLawChart(p, area, fit, records); });
}

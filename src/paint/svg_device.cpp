/*
 * A QPaintEngine that writes each path, polygon and text item as an SVG element into a string.
 * Each element uses the pen, brush, font and transform from the last state update. A QPainter on
 * SvgDevice gets this engine from paintEngine; begin clears the text, updateState stores the
 * state, and the draw calls append elements in device pixels. SvgDevice reports fixed 96-dpi
 * metrics from its size, and svg() wraps the collected text in a document header and closing tag.
 */
#include "paint/svg_device.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

namespace {

// Eight significant digits; for example, 123.456789 becomes "123.45679".
QString Number(double value) {
    return QString::number(value, 'g', 8);
}

QString Escaped(QString text) {
    // Ampersands go first, so the entities added by the later replacements are not escaped again.
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

// For example, QColor(255, 0, 0, 128) with "fill" gives fill="#ff0000" plus a fill-opacity of
// about 0.502.
QString Colour(const QColor& colour, const char* what) {
    QString text = QStringLiteral(" %1=\"%2\"").arg(QString::fromLatin1(what), colour.name(QColor::HexRgb));
    if (colour.alpha() < 255)
        text += QStringLiteral(" %1-opacity=\"%2\"").arg(QString::fromLatin1(what), Number(colour.alphaF()));
    return text;
}

} // namespace

class SvgPaintEngine : public QPaintEngine {
public:
    // Claiming every feature makes QPainter pass paths, text and transforms straight to this
    // engine rather than emulate them.
    SvgPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override {
        // Each painting starts an empty body, so a device painted twice keeps only the last
        // painting.
        m_body.clear();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        if (flags & DirtyPen) m_pen = state.pen();
        if (flags & DirtyBrush) m_brush = state.brush();
        if (flags & DirtyFont) m_font = state.font();
        if (flags & DirtyTransform) m_transform = state.transform();
    }

    void drawPath(const QPainterPath& path) override {
        QString d;
        // Points are mapped here, so the document needs no transform attributes.
        const QPainterPath mapped = m_transform.map(path);
        for (int i = 0; i < mapped.elementCount(); ++i) {
            const QPainterPath::Element e = mapped.elementAt(i);
            const QString point = Number(e.x) + QLatin1Char(' ') + Number(e.y);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                d += QStringLiteral("M") + point;
                break;
            case QPainterPath::LineToElement:
                d += QStringLiteral("L") + point;
                break;
            // A cubic curve is one CurveToElement followed by two CurveToDataElements. Together
            // they give "C x y x y x y".
            case QPainterPath::CurveToElement:
                d += QStringLiteral("C") + point;
                break;
            case QPainterPath::CurveToDataElement:
                d += QLatin1Char(' ') + point;
                break;
            }
        }
        const QString rule =
            path.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero") : QStringLiteral("evenodd");
        m_body += QStringLiteral("<path d=\"%1\" fill-rule=\"%2\"%3/>\n").arg(d, rule, style());
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QString list;
        for (int i = 0; i < count; ++i) {
            const QPointF p = m_transform.map(points[i]);
            list += Number(p.x()) + QLatin1Char(',') + Number(p.y()) + QLatin1Char(' ');
        }
        // PolylineMode is an open line, so style(open) writes it with no fill.
        const bool open = mode == PolylineMode;
        m_body += QStringLiteral("<%1 points=\"%2\"%3/>\n")
                      .arg(open ? QStringLiteral("polyline") : QStringLiteral("polygon"), list.trimmed(),
                           style(open));
    }

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QPointF p = m_transform.map(at);
        // A point size is converted at 96/72; for example, 9 pt becomes 12 px. The text is filled
        // with the pen's colour.
        const double size = m_font.pixelSize() > 0 ? m_font.pixelSize() : m_font.pointSizeF() * 96 / 72;
        m_body +=
            QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4\"%5%6>%7</text>\n")
                .arg(Number(p.x()), Number(p.y()), Escaped(m_font.families().join(QStringLiteral(", "))),
                     Number(size), m_font.bold() ? QStringLiteral(" font-weight=\"bold\"") : QString(),
                     Colour(m_pen.color(), "fill"), Escaped(item.text()));
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
    } // pictures are drawn, not pasted

    QString body() const { return m_body; }

private:
    QString style(bool open = false) const {
        // Open shapes and NoBrush get fill="none"; otherwise the brush colour, with opacity if
        // translucent.
        QString text = open || m_brush.style() == Qt::NoBrush ? QStringLiteral(" fill=\"none\"")
                                                              : Colour(m_brush.color(), "fill");
        if (m_pen.style() == Qt::NoPen) return text + QStringLiteral(" stroke=\"none\"");
        text += Colour(m_pen.color(), "stroke");
        // A zero-width (cosmetic) pen is written as 1 pixel wide.
        text += QStringLiteral(" stroke-width=\"%1\"").arg(Number(m_pen.widthF() > 0 ? m_pen.widthF() : 1));
        // Only DashLine gets a dash pattern, a fixed "4 3"; every other pen style is written
        // solid.
        if (m_pen.style() == Qt::DashLine) text += QStringLiteral(" stroke-dasharray=\"4 3\"");
        return text;
    }

    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
    QString m_body;
};

SvgDevice::SvgDevice(QSize size) : m_size(size), m_engine(std::make_unique<SvgPaintEngine>()) {}

SvgDevice::~SvgDevice() = default;

QPaintEngine* SvgDevice::paintEngine() const {
    return m_engine.get();
}

int SvgDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Millimetres at 96 dpi, truncated by integer division; for example, 960 px gives 254 mm.
        return m_size.width() * 254 / 960;
    case PdmHeightMM:
        return m_size.height() * 254 / 960;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return 0;
    }
}

QByteArray SvgDevice::svg() const {
    const QString w = QString::number(m_size.width()), h = QString::number(m_size.height());
    // Width, height and viewBox are equal, so one SVG user unit is one device pixel.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                           "viewBox=\"0 0 %1 %2\">\n")
                .arg(w, h) +
            m_engine->body() + QStringLiteral("</svg>\n"))
        .toUtf8();
}

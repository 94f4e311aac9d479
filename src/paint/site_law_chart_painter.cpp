/*
 * Paints the site law chart into a box. It turns each valid record into a point of scaled charge
 * and velocity. Both log axes are widened to whole decades that hold the points and, with a fit,
 * the mean line and bound at the ends of the x range. It then draws the grid, decade labels and
 * captions, the clipped lines and markers, and a two-column legend in the band kept above the
 * plot. SiteLawChartImage runs the same painting on a white image of a given size.
 */
#include "paint/site_law_chart_painter.h"

#include "paint/chart_frame.h"
#include "paint/qt_types.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One valid record in chart units; included and outlier only choose its marker.
struct Point {
    double x; // scaled charge Q^(1/3) / R
    double v; // cm/s
    bool included;
    bool outlier;
};

const QColor kIncluded(0, 90, 170);
const QColor kOutlier(210, 40, 40);
const QColor kExcluded(150, 150, 150);
const QColor kMean(0, 0, 0);
const QColor kBound(0, 140, 70);

// Whole decades around [low, high], at least one.
std::pair<int, int> Decades(double low, double high) {
    // Both values must be positive for the logarithm. For example, 0.03 and 0.4 give -2 and 0, so
    // the axis spans 0.01 to 1; equal exact powers such as 0.1 and 0.1 would give one empty
    // decade, hence the widening to from + 1.
    int from = static_cast<int>(std::floor(std::log10(low)));
    int to = static_cast<int>(std::ceil(std::log10(high)));
    if (to <= from) to = from + 1;
    return {from, to};
}

// For example, -3 gives "0.001", 4 gives "10000" and 5 gives "1e5".
QString Power(int exponent) {
    // Decades read best as plain numbers over the range of monitoring data.
    if (exponent >= -3 && exponent <= 4) return QString::number(std::pow(10.0, exponent), 'g', 6);
    return QStringLiteral("1e%1").arg(exponent);
}

// Being left out is tested first, so a left-out outlier shows as a hollow grey circle. An included
// outlier is a filled red triangle a pixel larger than the circles.
void Marker(QPainter& p, QPointF at, const Point& point) {
    const double r = 3.5;
    if (!point.included) {
        p.setPen(QPen(kExcluded, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, r, r);
    } else if (point.outlier) {
        p.setPen(QPen(kOutlier, 1.3));
        p.setBrush(kOutlier);
        const QPointF triangle[] = {at + QPointF(0, -r - 1), at + QPointF(r + 1, r), at + QPointF(-r - 1, r)};
        p.drawPolygon(triangle, 3);
    } else {
        p.setPen(QPen(kIncluded, 1));
        p.setBrush(kIncluded);
        p.drawEllipse(at, r, r);
    }
}

} // namespace

void PaintSiteLawChart(QPainter& p, const QRectF& box, const std::optional<SiteLaw::Fit>& fitted,
                       const std::vector<SiteLaw::Record>& records) {
    const QFontMetricsF fm = BeginChart(p, box);
    const QFont font = p.font();

    std::vector<Point> points;
    // A plain pointer lets the loops and lambdas below test for a fit without unwrapping the
    // optional each time.
    const SiteLaw::Fit* fit = fitted ? &*fitted : nullptr;
    for (const SiteLaw::Record& r : records) {
        // Records flagged by Invalidity neither appear nor stretch the axes. The x value is the
        // exponential of ScaledLog's result, and a point can be an outlier only when there is a
        // fit.
        if (SiteLaw::Invalidity(r)) continue;
        points.push_back({std::exp(SiteLaw::ScaledLog(r.charge, r.distance)), r.velocity, r.included,
                          fit && fit->outlier(r)});
    }
    // With no valid points there are no ranges to take logarithms of, so only a grey prompt is
    // drawn.
    if (points.empty()) {
        p.setPen(kExcluded);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("请输入监测数据"));
        p.restore();
        return;
    }

    double xLow = points[0].x, xHigh = xLow, vLow = points[0].v, vHigh = vLow;
    for (const Point& point : points) {
        xLow = std::min(xLow, point.x);
        xHigh = std::max(xHigh, point.x);
        vLow = std::min(vLow, point.v);
        vHigh = std::max(vHigh, point.v);
    }
    const auto [x0, x1] = Decades(xLow, xHigh);
    // Takes the fit's bound from log scale back to cm/s. It is only called when fit is set.
    const auto bound = [&](double x) { return std::exp(fit->lnBound(std::log(x))); };
    if (fit) {
        // The lines over the whole x range should stay on the chart.
        for (const double x : {std::pow(10.0, x0), std::pow(10.0, x1)}) {
            for (const double v : {fit->K * std::pow(x, fit->alpha), bound(x)}) {
                if (std::isfinite(v) && v > 0) {
                    vLow = std::min(vLow, v);
                    vHigh = std::max(vHigh, v);
                }
            }
        }
    }
    const auto [y0, y1] = Decades(vLow, vHigh);

    // Room on the left for the rotated y caption (one line high) and a label as wide as "0.0001",
    // plus a gap.
    const double left = box.left() + fm.height() + fm.horizontalAdvance(QStringLiteral("0.0001")) + 14;
    // Below the plot: one line of decade labels and one line of the x caption.
    const double bottom = box.bottom() - 2 * fm.height() - 14;
    // Three legend rows, matching the three marker entries.
    const double legendHeight = 3 * (fm.height() + 2) + 6;
    const QRectF plot(left, box.top() + legendHeight + 6, box.right() - left - 16,
                      bottom - box.top() - legendHeight - 6);
    // For example, with x0 = -2 and x1 = 0, x = 0.1 has log10 -1 and lands halfway across the
    // plot.
    const auto px = [&](double x) { return plot.left() + (std::log10(x) - x0) / (x1 - x0) * plot.width(); };
    const auto py = [&](double v) {
        return plot.bottom() - (std::log10(v) - y0) / (y1 - y0) * plot.height();
    };

    // Grid: decades solid, 2..9 faint.
    p.setBrush(Qt::NoBrush);
    for (int d = x0; d <= x1; ++d) {
        // Faint lines at 2 to 9 times each decade, except the last decade, which gets only its own
        // solid line. Decades -2 to 0 draw 0.01 to 0.09, 0.1 to 0.9, and 1.
        for (int m = 1; m <= (d < x1 ? 9 : 1); ++m) {
            const double x = px(m * std::pow(10.0, d));
            p.setPen(QPen(m == 1 ? QColor(170, 170, 170) : QColor(228, 228, 228), 1));
            p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
        p.setPen(Qt::black);
        const QString label = Power(d);
        p.drawText(
            QPointF(px(std::pow(10.0, d)) - fm.horizontalAdvance(label) / 2, plot.bottom() + fm.ascent() + 4),
            label);
    }
    for (int d = y0; d <= y1; ++d) {
        for (int m = 1; m <= (d < y1 ? 9 : 1); ++m) {
            const double y = py(m * std::pow(10.0, d));
            p.setPen(QPen(m == 1 ? QColor(170, 170, 170) : QColor(228, 228, 228), 1));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        p.setPen(Qt::black);
        const QString label = Power(d);
        p.drawText(QPointF(plot.left() - fm.horizontalAdvance(label) - 5,
                           py(std::pow(10.0, d)) + fm.ascent() / 2 - 1),
                   label);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(plot);

    // Axis captions.
    // The exponents set as exponents.
    QTextDocument xCaption;
    xCaption.setDefaultFont(font);
    xCaption.setDocumentMargin(0);
    // Rich text, so that the exponents are set as superscripts. The translate centres it under the
    // plot and rests it on the box's bottom edge.
    xCaption.setHtml(QStringLiteral("比例药量 <i>Q</i><sup>1/3</sup>/<i>R</i>（kg<sup>1/3</sup>/m）"));
    p.save();
    p.translate(plot.center().x() - xCaption.idealWidth() / 2, box.bottom() - xCaption.size().height() - 4);
    xCaption.drawContents(&p);
    p.restore();
    const QString yCaption = QStringLiteral("质点振动速度 v（cm/s）");
    p.save();
    // After the -90° turn the text runs upward from this origin. Shifting it down by half its
    // width centres it on the plot's height.
    p.translate(box.left() + fm.ascent() + 4, plot.center().y() + fm.horizontalAdvance(yCaption) / 2);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), yCaption);
    p.restore();

    // Lines, clipped to the plot.
    p.save();
    // The clip keeps the lines and markers inside the frame; a marker on an edge is cut there.
    p.setClipRect(plot);
    if (fit) {
        const double xa = std::pow(10.0, x0), xb = std::pow(10.0, x1);
        p.setPen(QPen(kMean, 1.6));
        // On log-log axes the mean law K·x^alpha is straight, so its two end points suffice.
        p.drawLine(QPointF(px(xa), py(fit->K * std::pow(xa, fit->alpha))),
                   QPointF(px(xb), py(fit->K * std::pow(xb, fit->alpha))));
        QPainterPath curve;
        // The bound is sampled as a path of 81 points, evenly spaced in log10 x, because it need
        // not be straight.
        for (int i = 0; i <= 80; ++i) {
            const double x = std::pow(10.0, x0 + (x1 - x0) * i / 80.0);
            const QPointF at(px(x), py(bound(x)));
            if (i == 0)
                curve.moveTo(at);
            else
                curve.lineTo(at);
        }
        p.setPen(QPen(kBound, 1.8, Qt::DashLine));
        p.drawPath(curve);
    }
    for (const Point& point : points)
        Marker(p, QPointF(px(point.x), py(point.v)), point);
    p.restore();

    // Legend in two columns above the plot.
    const double lineHeight = fm.height() + 2;
    const double col1 = plot.left() + 4, col2 = plot.left() + plot.width() / 2;
    const auto legendLine = [&](double x, double row, const QPen& pen, const QString& text) {
        const double y = box.top() + 6 + row * lineHeight + fm.height() / 2;
        p.setPen(pen);
        p.drawLine(QPointF(x, y), QPointF(x + 26, y));
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 32, y + fm.ascent() / 2 - 1), text);
    };
    const auto legendMarker = [&](double x, double row, const Point& kind, const QString& text) {
        const double y = box.top() + 6 + row * lineHeight + fm.height() / 2;
        Marker(p, QPointF(x + 13, y), kind);
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 32, y + fm.ascent() / 2 - 1), text);
    };
    // Dummy points at 0,0; only their flags matter, so each legend marker matches Marker's
    // drawing.
    legendMarker(col1, 0, {0, 0, true, false}, QStringLiteral("参与回归的监测数据"));
    legendMarker(col1, 1, {0, 0, true, true}, QStringLiteral("异常点（超过Bonferroni界限）"));
    legendMarker(col1, 2, {0, 0, false, false}, QStringLiteral("未参与回归"));
    if (fit) {
        // For example, a confidence of 0.95 reads "95".
        const QString c = QString::number(fit->confidence * 100, 'g', 6);
        legendLine(col2, 0, QPen(kMean, 1.6), QStringLiteral("回归线（均值，超越概率约50%）"));
        legendLine(col2, 1, QPen(kBound, 1.8, Qt::DashLine),
                   QStringLiteral("单侧预测上限（置信度 %1%）").arg(c));
    }
    p.restore();
}

QImage SiteLawChartImage(const std::optional<SiteLaw::Fit>& fit, const std::vector<SiteLaw::Record>& records,
                         QSize size) {
    // An RGB32 image starts with undefined pixels, so it is filled white before painting.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintSiteLawChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), fit, records);
    return image;
}

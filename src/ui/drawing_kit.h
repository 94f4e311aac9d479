#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <span>

class QPainter;

// The pens, marks and tables that the reference pictures are drawn with, so that every sketch and table
// shares one technical look.
namespace kit {

inline const QColor kInk(0x1f, 0x2d, 0x3d);       // lines and text
inline const QColor kDimension(0x2a, 0x6f, 0xa8); // dimension lines, angles and their texts
inline const QColor kCharge(0xb0, 0x3a, 0x2e);    // explosive in a hole
inline const QColor kRock(0x8a, 0x94, 0x9e);      // rock hatching
inline const QColor kHeader(0xe4, 0xec, 0xf3);    // table header cells

QFont Font(double pixels, bool bold = false);

// White paper with a thin frame, and a caption centred at its foot; returns the area left for drawing.
QRectF Paper(QPainter& painter, const QRectF& box, const QString& caption = {});

// Blast holes seen end on: a charged hole is a filled disc, an empty (uncharged) hole a ring; an optional
// number beside it gives its firing order.
void ChargedHole(QPainter& painter, QPointF centre, double radius = 5.0, const QString& order = {});
void EmptyHole(QPainter& painter, QPointF centre, double radius = 5.0);

// A hole seen from the side, from collar to bottom: the charged part (from the bottom up to the given
// fraction of the length) drawn thick in the charge colour, the stemming thin.
void HoleSide(QPainter& painter, QPointF collar, QPointF bottom, double chargedFraction = 0.7);

// A dimension between two points: extension-free line parallel to a-b at the given offset, arrows at both
// ends, the text centred beside it.
void Dimension(QPainter& painter, QPointF a, QPointF b, const QString& text, double offset = 0.0);
// An angle mark: an arc of the given radius around the vertex from startDegrees over spanDegrees
// (counter-clockwise, 0 pointing right, as QPainter counts), with its text outside the arc's middle.
void Angle(QPainter& painter, QPointF vertex, double radius, double startDegrees, double spanDegrees,
           const QString& text);
// Hatching along a straight rock face from a to b, on the left side when looking from a to b.
void RockFace(QPainter& painter, QPointF a, QPointF b, double depth = 8.0);
// Text centred at a point, in the given colour and size.
void Text(QPainter& painter, QPointF centre, const QString& text, double pixels = 12.0,
          const QColor& colour = kInk, bool bold = false);

// Paragraphs of text, wrapped to the rectangle's width and set one below the other from its top; returns
// the height they took.
double Paragraphs(QPainter& painter, const QRectF& area, std::span<const QString> paragraphs,
                  double pixels = 12.0, const QColor& colour = kInk);
// A dash-dot centre line.
void CentreLine(QPainter& painter, QPointF a, QPointF b);

// The legend used under the cut patterns: ● charged hole, ○ empty hole, number = firing order.
void HoleLegend(QPainter& painter, QPointF topLeft, bool withOrder = true);

// A table of text cells on a grid of columns and rows (their sizes relative: they are scaled to fill the
// rectangle). A cell may span several columns or rows; header cells are bold on a tinted ground.
struct Cell {
    int row;
    int column;
    QString text;
    int rowSpan = 1;
    int columnSpan = 1;
    bool header = false;
};
void Table(QPainter& painter, const QRectF& area, std::span<const double> columns,
           std::span<const double> rows, std::span<const Cell> cells, double pixels = 12.0);

} // namespace kit

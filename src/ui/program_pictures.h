#pragma once

#include <QRectF>

class QPainter;

// The program's own pictures, drawn in code so that every platform shows them without an SVG renderer.

// The start window's background: drawing paper with a tunnel face, its lining, contour and cut holes, and
// the panels behind the buttons. Drawn on a 970 × 415 sheet stretched over the box.
void DrawStartBackground(QPainter& painter, const QRectF& box);

// The icon: a tunnel portal in a mountain, with four blast holes on its face. Drawn on a 64 × 64 square
// stretched over the box.
void DrawProgramIcon(QPainter& painter, const QRectF& box);

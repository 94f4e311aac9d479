#pragma once

#include "ui/picture.h"

#include <array>

// The pictures of the reference windows: engineering sketches and tables drawn in code, each for the box
// it is shown in.
namespace drawings {

// Wedge cuts: plan views of a single-stage and of a multi-stage cut, a front view, and the usual
// parameters by rock hardness.
void WedgeSingleStage(QPainter& painter, const QRectF& box);
void WedgeMultiStage(QPainter& painter, const QRectF& box);
void WedgeFrontView(QPainter& painter, const QRectF& box);
void WedgeParameters(QPainter& painter, const QRectF& box);

// Parallel cuts around empty holes of the charged holes' small diameter (five patterns), and around large
// empty holes (two patterns); empty holes are rings, charged holes discs with their firing order.
const std::array<Drawing, 5>& SmallEmptyHoleCuts();
const std::array<Drawing, 2>& LargeEmptyHoleCuts();

// Typical hours of one cycle's work steps for rock classes III to V.
void CycleTimes(QPainter& painter, const QRectF& box);

// The permissible peak particle velocities of the blasting safety standard and the notes that go with them.
void VibrationStandard(QPainter& painter, const QRectF& box);
void VibrationStandardNotes(QPainter& painter, const QRectF& box);

} // namespace drawings

#pragma once

#include "calc/face/firing.h"

#include <optional>
#include <vector>

class QPainter;
class QRectF;
struct FaceView;

// The charge of each window of time as a bar at the time it starts, over the whole firing, with the safe
// charge per delay as a line when one is given: a bar above it is drawn red.
void PaintFiringTimeline(QPainter& painter, const std::vector<FaceFiring::Window>& windows,
                         std::optional<double> allowed, const QRectF& area);

// Each hole of the drawing labelled as the plan fires it: its segment, or its time in ms.
void FiringLabels(const FaceFiring::Plan& plan, FaceView& view);

#pragma once

#include "calc/face/charging.h"
#include "calc/face/section.h"
#include "calc/face_layout.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;

// The drill pattern painted in code: the outline, the holes by type with their delay numbers, a legend, the
// main dimensions and a scale bar. The window, the saved pictures and the report all use this one painter.
struct FaceView {
    double zoom = 1;
    QPointF pan;         // pixels
    bool traces = false; // where the sections are taken: only beside the sections themselves
    // Per hole, what its label shows instead of the group's delay: the designed segment, or the firing time
    // in ms (longer labels, so one that would overlap a label already drawn is left out).
    std::vector<int> firing;
    bool times = false;
    // For print: symbols and labels at a fixed size whatever the scale, narrow margins, and the legend says
    // that the cut is shown enlarged apart.
    bool print = false;
};

// A hole's label on the front view: beside its hole, clear of every other label and hole symbol. Where a
// dense pattern leaves no room, the label is left out, and a number no hole shows yet is put on a leader
// from one of its holes to the nearest free place.
struct FaceLabel {
    QRectF box;
    QString text;
    std::size_t hole = 0;
    std::optional<QPointF> leader; // the hole's centre, for a label set apart
};
std::vector<FaceLabel> FaceLabels(const FaceLayout::Layout& layout, const QRectF& area, const FaceView& view);
// The boxes the hole symbols take, in the order of the holes.
std::vector<QRectF> FaceSymbolBoxes(const FaceLayout::Layout& layout, const QRectF& area,
                                    const FaceView& view);

// The view of the cut and its neighbours at a larger scale: the cut zone with a margin fills `area` right
// of the legend. The whole face when there is no cut.
FaceView CutDetailView(const FaceLayout::Layout& layout, const QRectF& area, bool print);

// Metres (y up) to pixels of `area` (y down): the face fitted with room for the dimensions, then zoomed
// about the middle and panned.
QTransform FaceTransform(const FaceLayout::Layout& layout, const QRectF& area, const FaceView& view = {});

void PaintFaceLayout(QPainter& painter, const FaceLayout::Layout& layout, const QRectF& area,
                     const FaceView& view = {});

// The sections side by side, each fitted to its share of `area` with its title, the face, the round, the
// holes to scale with a label per kind and depth, and a scale bar.
void PaintFaceSections(QPainter& painter, const std::vector<FaceSection::View>& views, const QRectF& area);

// One hole per kind under the other, along the hole to one scale and across enlarged: the stemming, the
// cartridges continuous or decoupled, the detonator, with their lengths.
void PaintCharging(QPainter& painter, const std::vector<FaceCharging::Charge>& charges, const QRectF& area);

QImage FaceLayoutImage(const FaceLayout::Layout& layout, QSize size, const FaceView& view = {});
QByteArray FaceLayoutPng(const FaceLayout::Layout& layout, QSize size, const FaceView& view = {});
QByteArray FaceLayoutSvg(const FaceLayout::Layout& layout, QSize size, const FaceView& view = {});

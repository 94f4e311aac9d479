#pragma once

#include "calc/face/firing.h"
#include "calc/face_layout.h"
#include "cli/json_writer.h"

// The member "layout" of a blasting run: profile, holes with their depths and angles, empty holes, the
// parameter table, delays, the largest charge per delay and the warnings (with the reason when nothing
// could be drawn); and how it is fired: the initiation system, the window of time whose charges count as
// one delay, the allowed charge, each hole's time, the charge of every window, the sectors and the checks of
// the firing order. `plan` is the layout's firing with those settings (nothing for a pattern not drawn).
void WriteFaceLayout(const FaceLayout::Layout& layout, const FaceLayout::Inputs& inputs,
                     const FaceFiring::Settings& firing, const FaceFiring::Plan& plan, JsonWriter& json);

#pragma once

#include "calc/face_layout.h"
#include "cli/json_writer.h"

// The member "layout" of a blasting run: profile, holes with their depths and angles, empty holes, the
// parameter table, delays, the largest charge per delay and the warnings (with the reason when nothing
// could be drawn).
void WriteFaceLayout(const FaceLayout::Layout& layout, const FaceLayout::Inputs& inputs, JsonWriter& json);

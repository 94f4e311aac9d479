#pragma once

#include "calc/face_layout.h"
#include "cli/json_writer.h"

// The member "layout" of a blasting run: profile, holes, empty holes, delays, the largest charge per delay
// and the warnings (with the reason when nothing could be drawn).
void WriteFaceLayout(const FaceLayout::Layout& layout, JsonWriter& json);

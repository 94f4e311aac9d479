#pragma once

#include "calc/face_layout.h"

#include <string>
#include <variant>

// "--profile": the drill pattern on a real profile instead of the one drawn from B and A.
//   example                                          the two-lane highway arch, an example to edit
//   three-centre:R1=5.7,theta1=55,R2=4.2,wallHeight=1.8   a three-centred arch (m, degrees)
//   FILE.dxf                                         the closed excavation contour of a CAD drawing
// The chosen profile, or why it could not be made (the pattern then cannot be drawn), in the inputs'
// `profile` and `profileError`; the message for the user when the option is malformed.
std::variant<FaceLayout::Inputs, std::string> ParseProfileOption(const std::string& value,
                                                                 FaceLayout::Inputs inputs);

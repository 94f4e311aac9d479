#pragma once

#include "calc/face_layout.h"

#include <optional>
#include <string>
#include <vector>

// Tunnel profiles by their designers' parameters, or as drawn in CAD. A three-centred arch: the crown arc of
// radius R₁ over ±θ₁ from the vertical, a haunch arc of radius R₂ on each side, tangent to it, down to where
// it stands vertical, then straight walls to a flat floor.
namespace FaceProfile {

struct ThreeCentred {
    double crownRadius = 0;    // R₁, m
    double crownHalfAngle = 0; // θ₁, degrees from the vertical on each side
    double haunchRadius = 0;   // R₂, m
    double wallHeight = 0;     // m, from the floor to the lower ends of the haunch arcs
};

// An example of a two-lane highway tunnel's excavation line, for the user to edit: not a standard's figures.
ThreeCentred TwoLaneHighwayExample();

// nullopt with the message when the parameters give no profile.
std::optional<FaceLayout::Profile> Make(const ThreeCentred& arch, std::string* error);

// The area inside an outline from the left floor corner to the right one, closed by the floor line.
double Area(const std::vector<FaceLayout::Segment>& outline);

// A closed contour of lines and arcs, each starting where the one before ends (metres, in any place and
// either direction), as a profile: moved so that the middle of its floor, the lowest straight horizontal
// line, is the origin. nullopt with the message when it has no such floor.
std::optional<FaceLayout::Profile> FromContour(const std::vector<FaceLayout::Segment>& contour,
                                               std::string* error);

// The outline and the floor as a polygon whose chords keep within `chordError` of the arcs.
std::vector<FaceLayout::Point> Polygon(const FaceLayout::Profile& profile, double chordError);

} // namespace FaceProfile

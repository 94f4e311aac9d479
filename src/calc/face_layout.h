#pragma once

#include "calc/sheet.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The drill pattern of one face, drawn from the blasting calculator's results: the profile, the holes of the
// four groups in their places, the firing sequence and the charge per delay. Coordinates are in metres,
// origin at the middle of the floor, x to the right and y up.
namespace FaceLayout {

enum class ProfileType { WallsAndArch, SingleArc, ThreeCentredArch, Contour };
enum class HoleType { Cut, Auxiliary, Perimeter, Floor };
enum class CutType { Wedge, Parallel };

struct Point {
    double x = 0;
    double y = 0;
};

// A line from `start` to `end`, or an arc about `centre` from `startAngle` turning by `sweep` (radians,
// positive counter-clockwise); `start` and `end` are its ends in both cases.
struct Segment {
    bool arc = false;
    Point start;
    Point end;
    Point centre;
    double radius = 0;
    double startAngle = 0;
    double sweep = 0;

    double length() const;
    Point at(double distance) const; // measured along the segment from `start`
};

Segment Line(Point a, Point b);
Segment Arc(Point centre, double radius, double startAngle, double sweep);
Segment Reversed(const Segment& s); // the same line or arc travelled the other way, its ends kept exactly

struct Profile {
    ProfileType type = ProfileType::WallsAndArch;
    double floorWidth = 0;    // B
    double outlineLength = 0; // A
    double wallHeight = 0;    // 0 for a single arc
    double radius = 0;
    double centreY = 0; // of the arc; below the floor for a single arc
    double height = 0;  // crown above the floor
    double area = 0;
    std::vector<Segment> outline; // from the left floor corner over the crown to the right one
    // A designed or imported profile: the closed boundary as a fine polygon, floor included, that the
    // clearance is measured to; and the designer's parameters, or the file it came from, for the record.
    std::vector<Point> polygon;
    std::vector<std::pair<std::string, double>> parameters;
    std::string source;
};

struct Hole {
    HoleType type = HoleType::Cut;
    Point at;
    int ring = 0; // auxiliary holes: 0 the buffer ring, 1 the ring inside it, …; cut holes: their firing step
    int delay = 0;
    double charge = 0; // kg
    double depth = 0;  // m, square to the face
    double angle = 90; // degrees to the face
    Point bottom;      // projected on the face
};

// Holes that fire together by default and share one editable delay number.
struct Group {
    std::string key; // "cut", "auxiliary1", …, "buffer", "perimeter", "floor"
    HoleType type = HoleType::Cut;
    int ring = 0;
    int holes = 0;
    int delay = 0;
    double holeCharge = 0;
};

struct DelayCharge {
    int delay = 0;
    int timeMs = 0;
    int holes = 0;
    double charge = 0;
};

struct Rect {
    double left = 0, bottom = 0, right = 0, top = 0;
};

struct Inputs {
    double area = 0;          // S, m², compared with the drawn profile only
    double floorWidth = 0;    // B, m
    double outlineLength = 0; // A, m
    double burdenCm = 0;      // W
    double holeDiameterMm = 0;
    // Hole counts and per-hole charges as the calculator wrote them.
    std::array<double, 4> holes{};      // cut, auxiliary, perimeter, floor
    std::array<double, 4> holeCharge{}; // kg, same order
    CutType cut = CutType::Wedge;
    std::map<std::string, int, std::less<>> delays; // by group key; "auxiliary" means every ring
    double round = 0;                               // L, m
    int emptyHoles = 1;
    double emptyDiameterMm = 102;
    double wedgeAngle = 65;        // degrees to the face
    double auxiliarySpacing = 0;   // a, m; 0 takes it from the fill area and the auxiliary count
    double lookout = 0.1;          // m, outward at the bottom of perimeter and floor holes
    double subDrill = 0.15;        // m, floor holes below the round
    double cartridgeLength = 0.2;  // m
    double cartridgeWeight = 0.15; // kg
    double decoupling = 0;         // of the perimeter's charge, as the calculator has it; 0: not known
    // A designed or imported profile instead of the one from B and A, or why the chosen one could not be
    // made.
    std::optional<Profile> profile;
    std::string profileError;
};

// What the cut design found.
struct CutSummary {
    double equivalentDiameter = 0; // φ of the empty holes, m
    double maxPull = 0;            // H, m
    double advance = 0;            // about 95 % of H
    bool doubleWedge = false;
    std::vector<std::array<double, 2>> squares; // burden and opening, m
};

struct Layout {
    std::string error; // why nothing can be drawn; empty when the layout stands
    Profile profile;
    Rect cutZone;
    std::vector<Hole> holes;       // charged holes only
    std::vector<Point> emptyHoles; // uncharged holes of a parallel cut
    double emptyHoleDiameter = 0;  // m
    double emptyHoleDepth = 0;     // m
    CutSummary cutDesign;
    double fillArea = 0;         // m², filled with auxiliary holes
    double auxiliarySpacing = 0; // a, m
    std::vector<Group> groups;   // in firing order of the defaults
    std::vector<DelayCharge> delays;
    double maxDelayCharge = 0;
    std::vector<std::string> warnings;

    bool drawable() const { return error.empty(); }
};

inline constexpr int kMaxDelay = 20;
inline constexpr double kTooCloseM = 0.25;
inline constexpr int kMaxHoles = 10000; // beyond this the inputs are a typing slip, not a face

// The plausible range of an input with a physical meaning. Outside it the value is a typing slip or a wrong
// unit, and no pattern is drawn: the refusal names the range.
struct Plausible {
    std::string_view what;
    double low;
    double high;
    std::string_view unit;
};
// The pattern's inputs, checked in this order before anything is placed.
enum PlausibleInput {
    kHoleDiameterInput,
    kFaceAreaInput,
    kProfileAreaInput,
    kCutCount,
    kAuxCount,
    kPerimeterCount,
    kFloorCount
};
inline constexpr std::array<Plausible, 7> kPlausible = {{
    {"炮眼直径", 20, 200, "mm"},
    {"断面面积", 0, 1000, "m²"},
    {"轮廓面积（按底板长和外弧长）", 0, 1000, "m²"},
    {"掏槽眼数量", 0, kMaxHoles, "个"},
    {"辅助眼数量", -kMaxHoles, kMaxHoles, "个"}, // fewer than none: none placed, with a warning
    {"周边眼数量", 0, kMaxHoles, "个"},
    {"底板眼数量", 0, kMaxHoles, "个"},
}};

// Why `value` is not plausible ("炮眼直径1e+300mm超出合理范围（20～200mm）", "…不是有限数值"), or nullopt.
std::optional<std::string> Implausible(const Plausible& range, double value);

// Nominal firing time of a millisecond delay number 1 … 20.
int DelayTime(int delay);

std::string_view TypeName(HoleType type);  // "掏槽眼", …
std::string_view TypeKey(HoleType type);   // "cut", "auxiliary", "perimeter", "floor"
std::string GroupName(const Group& group); // "掏槽眼", "辅助眼第1圈", "内圈眼", …

// The profile alone; nullopt with the message when it cannot be drawn.
std::optional<Profile> MakeProfile(double floorWidth, double outlineLength, std::string* error);

// Distance of a point inside the profile to its boundary (floor included); negative outside.
double Clearance(const Profile& profile, Point p);

// How far the profile reaches either side of x = 0 at most.
double HalfWidth(const Profile& profile);

// The nearest point of the outline (floor excluded) and the outward normal of the contour there.
struct OutlinePoint {
    Point at;
    Point outward;
};
OutlinePoint NearestOnOutline(const Profile& profile, Point p);

Layout Build(const Inputs& inputs);

// The inputs as the blasting calculator's fields hold them after a calculation.
Inputs ReadInputs(const Sheet& sheet);

// "cut=1,auxiliary=3,buffer=8,perimeter=9": group keys and delay numbers 1 … 20. nullopt with the message on
// a malformed list.
std::optional<std::map<std::string, int, std::less<>>> ParseDelays(std::string_view text, std::string* error);

} // namespace FaceLayout

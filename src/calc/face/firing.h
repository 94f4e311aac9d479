#pragma once

#include "calc/face_layout.h"

#include <optional>
#include <string>
#include <vector>

// How a face is fired: on the millisecond series (a segment per group, groups split into sectors when their
// charge is too much for the neighbours) or by electronic detonators (a time per hole), the charge that
// fires within one window of time, and the order the holes break in.
namespace FaceFiring {

enum class System { Millisecond, Electronic };

inline constexpr int kMaxElectronicMs = 16000; // the longest time an electronic detonator is set to
inline constexpr int kMinHoleIntervalMs = 4;   // the default shortest interval between holes

// A charged hole as the firing sees it: its group (an index into the layout's groups, which are in the order
// they must break: the cut's steps, the rings from the inside out, the perimeter, the floor).
struct Shot {
    int group = 0;
    FaceLayout::Point at;
    double charge = 0; // kg
};

struct Settings {
    System system = System::Millisecond;
    double windowMs = 8;           // Δt: charges less than this apart count as one delay
    std::optional<double> allowed; // Q允许, kg per delay
    // Where Q允许 came from, as a report names it (the class, distance, K and α it was computed for); empty
    // when it was typed.
    std::string allowedSource;
    int holeIntervalMs = 25; // electronic: between the holes of a group; chosen when Q允许 is given
    // Electronic: the shortest interval between holes. Shorter, neighbouring holes fire as one in any
    // window a site measures (4 to 40 ms by ground and distance), and the first can press the next's charge
    // dead.
    int minHoleIntervalMs = kMinHoleIntervalMs;
    int rowIntervalMs = 50; // electronic: between groups, and at least this between the cut's holes
};

// A window of time and what fires in it.
struct Window {
    int startMs = 0;
    int holes = 0;
    double charge = 0;
};

// A contiguous part of a group fired on its own segment (the whole group when it is not split).
struct Sector {
    int group = 0;
    int part = 1, parts = 1;
    int segment = 0;
    int holes = 0;
    double charge = 0;
};

struct Plan {
    System system = System::Millisecond;
    std::vector<int> times;    // per shot, ms: the electronic time, or the segment's nominal time
    std::vector<int> segments; // per shot, millisecond series only
    std::vector<Sector> sectors;
    std::vector<Window> windows;
    double maxCharge = 0; // the largest charge of one window: the charge per delay
    int totalMs = 0;
    int holeIntervalMs = 0; // electronic: the interval used
    std::vector<std::string> warnings;
    std::vector<std::string> sequenceWarnings;
};

// For each distinct firing time t, the holes fired in [t, t + Δt): any window of Δt holds no more than the
// largest of these. Δt ≤ 0 counts only holes fired at the same time together.
std::vector<Window> WindowCharges(const std::vector<int>& times, const std::vector<double>& charges,
                                  double windowMs);

// The holes of a layout, with their groups.
std::vector<Shot> Shots(const FaceLayout::Layout& layout);

// The firing of a layout whose groups carry their segments (defaults or edited).
Plan Design(const FaceLayout::Layout& layout, const Settings& settings);

// Each group's first and last firing (segment numbers or ms), in the order the groups must break; a group
// that fires before one it must follow, or with the cut, is named.
struct GroupSpan {
    std::string name;
    bool cut = false;
    int first = 0, last = 0;
};
std::vector<std::string> CheckSequence(const std::vector<GroupSpan>& spans, bool segments);

} // namespace FaceFiring

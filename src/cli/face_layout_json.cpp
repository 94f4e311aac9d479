/*
 * Writes one face layout as a JSON object under the key "layout", through the JsonWriter the
 * caller passes in. WriteFaceLayout is the entry point. For a drawable layout it writes, in this
 * order, the profile, the holes, the empty holes, the parameter rows, the delays, the sections
 * (WriteSections) and the firing plan (WriteFiring). For any layout it then writes the warnings.
 * The writer is called strictly as key then value inside objects, so the output stays well formed
 * only if that pairing and each begin/end pair are kept when members are added.
 */
#include "cli/face_layout_json.h"

#include "calc/face/parameters.h"
#include "calc/face/section.h"
#include "forms/face_layout_form.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr int kDigits = 17; // metres, exact enough to redraw the face from the JSON alone

// Writes x and y as two members of whatever object is open at the moment, so the caller must have
// begun that object and must close it.
void WritePoint(FaceLayout::Point p, JsonWriter& json) {
    json.key("x");
    json.value(p.x, kDigits);
    json.key("y");
    json.value(p.y, kDigits);
}

// Writes integer members in the order the list gives them, so the order of the braced list is the
// order of the keys in the output.
void WriteCounts(JsonWriter& json, std::initializer_list<std::pair<const char*, int>> members) {
    for (const auto& [name, value] : members) {
        json.key(name);
        json.value(value);
    }
}

// The sections along the axis: each view's plane and its holes' collars and bottoms, in the view's own
// coordinates (along the axis into the rock from the face, across), with the face's edges and the round.
void WriteSections(const std::vector<FaceSection::View>& views, JsonWriter& json) {
    // One object per view, written into the layout object that WriteFaceLayout has opened.
    json.key("section");
    json.beginArray();
    for (const FaceSection::View& v : views) {
        json.beginObject();
        json.key("title");
        json.value(v.title);
        json.key("horizontal");
        json.value(v.horizontal);
        // The four edges of the view are written in this fixed order, all at full precision.
        for (const auto& [name, value] :
             {std::pair{"plane", v.plane}, {"low", v.low}, {"high", v.high}, {"round", v.round}}) {
            json.key(name);
            json.value(value, kDigits);
        }
        json.key("holes");
        json.beginArray();
        for (const FaceSection::Hole& h : v.holes) {
            json.beginObject();
            json.key("type");
            // The same key the front view's holes get from TypeKey, so a hole in a section can be
            // matched by type with the holes of the front view.
            json.value(FaceLayout::TypeKey(h.type));
            // [along the axis, across], m.
            for (const auto& [name, p] : {std::pair{"collar", h.collar}, {"bottom", h.bottom}}) {
                json.key(name);
                json.beginArray();
                json.value(p.x, kDigits);
                json.value(p.y, kDigits);
                json.endArray();
            }
            json.key("depth");
            json.value(h.depth, kDigits);
            json.key("angle");
            json.value(h.angle, kDigits);
            json.endObject();
        }
        json.endArray();
        json.key("emptyHoles");
        json.beginArray();
        for (const FaceSection::EmptyHole& e : v.empty) {
            json.beginObject();
            // Across the view, m; the diameter in mm, as the front view's empty holes give it.
            for (const auto& [name, value] :
                 {std::pair{"across", e.y}, {"depth", e.depth}, {"diameter", e.diameter * 1000}}) {
                json.key(name);
                json.value(value, kDigits);
            }
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
}

void WriteFiring(const FaceFiring::Plan& plan, const FaceFiring::Settings& firing, JsonWriter& json) {
    // This flag decides which members appear: holeInterval and rowInterval only for electronic
    // initiation, sectors only for ms. A reader must look at "initiation" before expecting either
    // set.
    const bool electronic = firing.system == FaceFiring::System::Electronic;
    json.key("initiation");
    json.value(electronic ? "electronic" : "ms");
    json.key("window");
    json.value(firing.windowMs);
    json.key("allowed");
    json.value(firing.allowed.value_or(std::nan(""))); // null without one
    json.key("allowedSource");
    // AllowedSource is called only when a value is set; otherwise this is NaN as well, so
    // "allowed" and "allowedSource" are either both present or both null.
    if (firing.allowed)
        json.value(FaceLayoutForm::AllowedSource(firing));
    else
        json.value(std::nan(""));
    if (electronic) {
        json.key("holeInterval");
        json.value(plan.holeIntervalMs);
        json.key("rowInterval");
        json.value(firing.rowIntervalMs);
    }
    json.key("totalTime");
    json.value(plan.totalMs);
    // The largest charge fired within one window: the charge per delay the vibration check takes.
    json.key("maxWindowCharge");
    json.value(plan.maxCharge);
    json.key("windows");
    json.beginArray();
    for (const FaceFiring::Window& w : plan.windows) {
        json.beginObject();
        // The start time of the window and the number of holes fired in it; the charge follows as
        // a number rather than a count.
        WriteCounts(json, {{"start", w.startMs}, {"holes", w.holes}});
        json.key("charge");
        json.value(w.charge);
        json.endObject();
    }
    json.endArray();
    if (!electronic) {
        json.key("sectors");
        json.beginArray();
        for (const FaceFiring::Sector& s : plan.sectors) {
            json.beginObject();
            // Each ms sector gives its group and its part out of parts, the segment it falls in,
            // and its hole count.
            WriteCounts(json, {{"group", s.group},
                               {"part", s.part},
                               {"parts", s.parts},
                               {"segment", s.segment},
                               {"holes", s.holes}});
            json.key("charge");
            json.value(s.charge);
            json.endObject();
        }
        json.endArray();
    }
    json.key("sequenceWarnings");
    json.beginArray();
    // Only the plan's sequence warnings go here; the plan's general warnings go into the layout's
    // "warnings" array at the end.
    for (const std::string& warning : plan.sequenceWarnings)
        json.value(warning);
    json.endArray();
}

} // namespace

// Opens the "layout" member, so the caller must have an object open. The object is closed on every
// path, so the output is balanced whether or not the layout is drawable.
void WriteFaceLayout(const FaceLayout::Layout& layout, const FaceLayout::Inputs& inputs,
                     const FaceFiring::Settings& firing, const FaceFiring::Plan& plan, JsonWriter& json) {
    using namespace FaceLayout;
    json.key("layout");
    json.beginObject();
    // The plan's times are the holes', in the same order.
    const bool timed = plan.times.size() == layout.holes.size();
    // A layout that cannot be drawn gets no members but "warnings", with its error as the first
    // entry.
    if (layout.drawable()) {
        const Profile& p = layout.profile;
        json.key("profile");
        json.beginObject();
        json.key("type");
        // Any profile type other than the three named ones is written as "contour".
        json.value(p.type == ProfileType::WallsAndArch       ? "wallsAndArch"
                   : p.type == ProfileType::SingleArc        ? "singleArc"
                   : p.type == ProfileType::ThreeCentredArch ? "threeCentred"
                                                             : "contour");
        // Where the profile comes from: the calculator's B and A, a designed arch, or a CAD contour.
        json.key("kind");
        // WallsAndArch and SingleArc both come out as "derived"; only the three-centred arch and
        // the contour have a kind of their own.
        json.value(p.type == ProfileType::ThreeCentredArch ? "threeCentre"
                   : p.type == ProfileType::Contour        ? "dxf"
                                                           : "derived");
        json.key("parameters");
        json.beginObject();
        for (const auto& [name, value] : p.parameters) {
            json.key(name);
            json.value(value, kDigits);
        }
        // The source file is nested inside "parameters" and is left out when the profile has no
        // source.
        if (!p.source.empty()) {
            json.key("file");
            json.value(p.source);
        }
        json.endObject();
        for (const auto& [name, value] : {std::pair{"B", p.floorWidth},
                                          {"A", p.outlineLength},
                                          {"wallHeight", p.wallHeight},
                                          {"radius", p.radius},
                                          {"height", p.height},
                                          {"area", p.area}}) {
            json.key(name);
            json.value(value, kDigits);
        }
        json.endObject();
        json.key("holes");
        json.beginArray();
        for (const Hole& h : layout.holes) {
            json.beginObject();
            json.key("type");
            json.value(TypeKey(h.type));
            WritePoint(h.at, json);
            json.key("delay");
            json.value(h.delay);
            json.key("charge");
            json.value(h.charge);
            json.key("depth");
            json.value(h.depth, kDigits);
            json.key("angle");
            json.value(h.angle, kDigits);
            if (timed) {
                // The range-for gives a reference into the vector, so subtracting the start of the
                // vector gives the hole's index. The same index is used for times and for
                // segments.
                const std::size_t i = static_cast<std::size_t>(&h - layout.holes.data());
                json.key("time");
                json.value(plan.times[i]);
                // When the plan has no segments the member is left out; the time is still written.
                if (!plan.segments.empty()) {
                    json.key("segment");
                    json.value(plan.segments[i]);
                }
            }
            json.endObject();
        }
        json.endArray();
        json.key("emptyHoles");
        json.beginArray();
        for (const Point e : layout.emptyHoles) {
            json.beginObject();
            WritePoint(e, json);
            json.key("diameter");
            // The layout holds one diameter in metres for all empty holes; ×1000 gives mm, e.g.
            // 0.102 m → 102. The diameter and depth are repeated in each entry.
            json.value(layout.emptyHoleDiameter * 1000, kDigits);
            json.key("depth");
            json.value(layout.emptyHoleDepth, kDigits);
            json.endObject();
        }
        json.endArray();
        json.key("auxiliarySpacing");
        json.value(layout.auxiliarySpacing, kDigits);
        json.key("parameters");
        json.beginArray();
        // The parameter table is built anew from the layout and the inputs each time, not read
        // from a stored table.
        for (const FaceParameters::Row& row : FaceParameters::Make(layout, inputs).rows) {
            json.beginObject();
            json.key("group");
            json.value(row.group);
            json.key("count");
            json.value(row.count);
            for (const auto& [name, value] : {std::pair{"spacing", row.spacing},
                                              {"burden", row.burden},
                                              {"depth", row.depth},
                                              {"angle", row.angle},
                                              {"holeCharge", row.holeCharge},
                                              {"stemming", row.stemming}}) {
                json.key(name);
                json.value(value, kDigits);
            }
            json.key("cartridges");
            json.value(row.cartridges);
            // One number, or the first and last of the group's steps or rings.
            json.key("delay");
            // Always a string, even when there is one number: first 3 and last 7 give "3-7", first
            // and last 5 give "5".
            json.value(row.firstDelay == row.lastDelay
                           ? std::to_string(row.firstDelay)
                           : std::to_string(row.firstDelay) + "-" + std::to_string(row.lastDelay));
            json.endObject();
        }
        json.endArray();
        json.key("delays");
        json.beginArray();
        for (const DelayCharge& d : layout.delays) {
            json.beginObject();
            WriteCounts(json, {{"delay", d.delay}, {"time", d.timeMs}, {"holes", d.holes}});
            json.key("charge");
            json.value(d.charge);
            json.endObject();
        }
        json.endArray();
        json.key("maxDelayCharge");
        json.value(layout.maxDelayCharge);
        // The sections are built from the layout and the round length given in the inputs.
        WriteSections(FaceSection::Make(layout, inputs.round), json);
        WriteFiring(plan, firing, json);
    }
    json.key("warnings");
    json.beginArray();
    // The error is written only for an undrawable layout and always comes first. The layout's
    // warnings follow it, then the plan's.
    if (!layout.drawable()) json.value(layout.error);
    for (const std::string& warning : layout.warnings)
        json.value(warning);
    for (const std::string& warning : plan.warnings)
        json.value(warning);
    json.endArray();
    json.endObject();
}

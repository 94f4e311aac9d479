#include "cli/face_layout_json.h"

#include "calc/face/parameters.h"

namespace {

constexpr int kDigits = 17; // metres, exact enough to redraw the face from the JSON alone

void WritePoint(FaceLayout::Point p, JsonWriter& json) {
    json.key("x");
    json.value(p.x, kDigits);
    json.key("y");
    json.value(p.y, kDigits);
}

} // namespace

void WriteFaceLayout(const FaceLayout::Layout& layout, const FaceLayout::Inputs& inputs, JsonWriter& json) {
    using namespace FaceLayout;
    json.key("layout");
    json.beginObject();
    if (layout.drawable()) {
        const Profile& p = layout.profile;
        json.key("profile");
        json.beginObject();
        json.key("type");
        json.value(p.type == ProfileType::WallsAndArch       ? "wallsAndArch"
                   : p.type == ProfileType::SingleArc        ? "singleArc"
                   : p.type == ProfileType::ThreeCentredArch ? "threeCentred"
                                                             : "contour");
        // Where the profile comes from: the calculator's B and A, a designed arch, or a CAD contour.
        json.key("kind");
        json.value(p.type == ProfileType::ThreeCentredArch ? "threeCentre"
                   : p.type == ProfileType::Contour        ? "dxf"
                                                           : "derived");
        json.key("parameters");
        json.beginObject();
        for (const auto& [name, value] : p.parameters) {
            json.key(name);
            json.value(value, kDigits);
        }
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
            json.endObject();
        }
        json.endArray();
        json.key("emptyHoles");
        json.beginArray();
        for (const Point e : layout.emptyHoles) {
            json.beginObject();
            WritePoint(e, json);
            json.key("diameter");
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
            json.key("delay");
            json.value(d.delay);
            json.key("time");
            json.value(d.timeMs);
            json.key("holes");
            json.value(d.holes);
            json.key("charge");
            json.value(d.charge);
            json.endObject();
        }
        json.endArray();
        json.key("maxDelayCharge");
        json.value(layout.maxDelayCharge);
    }
    json.key("warnings");
    json.beginArray();
    if (!layout.drawable()) json.value(layout.error);
    for (const std::string& warning : layout.warnings)
        json.value(warning);
    json.endArray();
    json.endObject();
}

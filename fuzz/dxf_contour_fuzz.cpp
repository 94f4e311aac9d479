// The DXF contour reader on arbitrary bytes: no crash, no hang; a contour it accepts is closed, finite and
// within its bounds, and the profile made of it carries no hole outside.
#include "calc/face/profile.h"
#include "check.h"
#include "io/dxf_contour.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const DxfContour::Contour contour = DxfContour::Read(text);
    Check(contour.error.empty() != contour.segments.empty());
    if (contour.segments.empty()) return 0;
    Check(contour.segments.size() <= DxfContour::kMaxVertices);
    for (std::size_t i = 0; i < contour.segments.size(); ++i) {
        const FaceLayout::Segment& s = contour.segments[i];
        const FaceLayout::Point next = contour.segments[(i + 1) % contour.segments.size()].start;
        Check(std::isfinite(s.start.x) && std::isfinite(s.start.y) && std::isfinite(s.length()));
        Check(std::hypot(s.end.x - next.x, s.end.y - next.y) <= 0.0011);
    }
    std::string error;
    if (const auto profile = FaceProfile::FromContour(contour.segments, &error)) {
        Check(std::isfinite(profile->area) && profile->floorWidth > 0);
    } else {
        Check(!error.empty());
    }
    return 0;
}

/*
 * Turns the value of --profile into a face profile in the layout inputs: the built-in example, a
 * three-centred arch from four named parameters, or the contour of a DXF file. A malformed value
 * returns the user's message instead of the inputs. A well-formed value whose profile cannot be
 * made still returns the inputs, with an empty profile and with profileError saying why.
 */
#include "cli/profile_option.h"

#include "calc/face/profile.h"
#include "io/dxf_contour.h"
#include "io/program_paths.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr std::string_view kThreeCentre = "three-centre:";
constexpr std::string_view kUsage = "（应为 three-centre:R1=…,theta1=…,R2=…,wallHeight=…，长度 m，角度°）";

} // namespace

std::variant<FaceLayout::Inputs, std::string> ParseProfileOption(const std::string& value,
                                                                 FaceLayout::Inputs inputs) {
    std::string error;
    if (value == "example") {
        inputs.profile = FaceProfile::Make(FaceProfile::TwoLaneHighwayExample(), &error);
    } else if (value.starts_with(kThreeCentre)) {
        FaceProfile::ThreeCentred arch;
        const std::array<std::pair<std::string_view, double*>, 4> names = {
            {{"R1", &arch.crownRadius},
             {"theta1", &arch.crownHalfAngle},
             {"R2", &arch.haunchRadius},
             {"wallHeight", &arch.wallHeight}}};
        std::array<bool, 4> given{};
        // Items are split at commas, and the last item has none, so rest becomes empty.
        // "R1=5.7,theta1=55" gives "R1=5.7", then "theta1=55", then stops. A trailing comma leaves
        // rest empty, so it adds no item.
        std::string_view rest = std::string_view(value).substr(kThreeCentre.size());
        while (!rest.empty()) {
            const std::string_view item = rest.substr(0, rest.find(','));
            rest = item.size() < rest.size() ? rest.substr(item.size() + 1) : std::string_view();
            const std::size_t equals = item.find('=');
            const std::string_view key = item.substr(0, equals);
            // k ends at the index of the key, or at names.size() for an unknown key; an item with
            // no '=' is refused as well.
            std::size_t k = 0;
            while (k < names.size() && names[k].first != key)
                ++k;
            if (equals == std::string_view::npos || k == names.size())
                return "--profile 三心圆参数有误：" + std::string(item) + std::string(kUsage);
            if (given[k]) return "--profile 三心圆参数 " + std::string(key) + " 重复给出";
            const std::string_view number = item.substr(equals + 1);
            double v = 0;
            // from_chars must use the whole text: "5.7m" stops early, "" fails, and a leading '+'
            // or space is not accepted. It does read "inf" and "nan", which the finiteness test
            // then rejects.
            const auto [end, problem] = std::from_chars(number.data(), number.data() + number.size(), v);
            if (number.empty() || problem != std::errc() || end != number.data() + number.size() ||
                !std::isfinite(v))
                return "--profile 三心圆参数 " + std::string(key) + " 应为数，而不是 " + std::string(number);
            *names[k].second = v;
            given[k] = true;
        }
        // Each of the four parameters must be given exactly once, in any order.
        for (std::size_t k = 0; k < names.size(); ++k)
            if (!given[k])
                return "--profile 缺少三心圆参数 " + std::string(names[k].first) + std::string(kUsage);
        inputs.profile = FaceProfile::Make(arch, &error);
    } else if (value.empty()) {
        return "--profile 需要 example、three-centre:参数 或 DXF 文件";
    } else {
        inputs.profile = DxfContour::ReadProfile(Utf8Path(value), &error);
    }
    // Make and ReadProfile report through error; the message is kept only when no profile
    // resulted.
    if (!inputs.profile) inputs.profileError = error;
    return inputs;
}

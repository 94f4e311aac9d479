#include "forms/face_layout_form.h"

#include "calc/face/parameter_text.h"

#include "io/dxf.h"
#include "io/file_access.h"
#include "io/program_paths.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace FaceLayout;

namespace {

// The inputs the user sets in this window, apart from the calculator's results.
template <class In> auto& Design(In& in, FaceLayoutForm::DesignInput input) {
    switch (input) {
    case FaceLayoutForm::kEmptyDiameter:
        return in.emptyDiameterMm;
    case FaceLayoutForm::kEmptyHoles:
        break; // a count, kept apart
    case FaceLayoutForm::kWedgeAngle:
        return in.wedgeAngle;
    case FaceLayoutForm::kAuxiliarySpacing:
        return in.auxiliarySpacing;
    case FaceLayoutForm::kLookout:
        return in.lookout;
    case FaceLayoutForm::kSubDrill:
        return in.subDrill;
    case FaceLayoutForm::kCartridgeLength:
        return in.cartridgeLength;
    case FaceLayoutForm::kCartridgeWeight:
        return in.cartridgeWeight;
    }
    throw std::logic_error("no such design input");
}

// The choices made in this window, carried over to the next calculation's inputs.
void KeepChoices(Inputs& in, const Inputs& chosen) {
    in.cut = chosen.cut;
    in.delays = chosen.delays;
    in.emptyHoles = chosen.emptyHoles;
    for (std::size_t i = 0; i < FaceLayoutForm::kDesignFields.size(); ++i)
        if (const auto input = static_cast<FaceLayoutForm::DesignInput>(i);
            input != FaceLayoutForm::kEmptyHoles)
            Design(in, input) = Design(chosen, input);
}

std::string Metres(double value) {
    return ToText(Round(value, 3));
}

} // namespace

void FaceLayoutForm::follow(const Inputs& source) {
    const Inputs chosen = std::move(m_source);
    m_source = source;
    KeepChoices(m_source, chosen);
    rebuild();
    // A ring that is gone takes its chosen delay with it.
    std::erase_if(m_source.delays, [this](const auto& chosen) {
        return std::none_of(m_layout.groups.begin(), m_layout.groups.end(),
                            [&chosen](const Group& g) { return g.key == chosen.first; });
    });
    rebuild();
}

void FaceLayoutForm::applyChoices(Inputs& inputs) const {
    KeepChoices(inputs, m_source);
}

void FaceLayoutForm::chooseCut(CutType cut) {
    m_source.cut = cut;
    rebuild();
}

void FaceLayoutForm::setDelay(std::string_view group, int delay) {
    m_source.delays.insert_or_assign(std::string(group), std::clamp(delay, 1, kMaxDelay));
    rebuild();
}

bool FaceLayoutForm::setDesign(DesignInput input, std::string_view text) {
    Inputs candidate = m_source;
    const double value = ToNumber(text);
    std::string refusal;
    if (input == kEmptyHoles) {
        // Not a whole number: a count the pattern refuses, so its own message says what is wanted.
        candidate.emptyHoles =
            value == std::floor(value) && std::abs(value) < 100 ? static_cast<int>(value) : 0;
    } else {
        Design(candidate, input) = value;
        if (input == kCartridgeLength || input == kCartridgeWeight)
            if (auto problem = Implausible(kCartridgeRanges[input - kCartridgeLength], value))
                refusal = *problem;
    }
    if (refusal.empty()) {
        // Tried with the cut the input belongs to, and only for what this value breaks: a pattern that could
        // not be drawn before keeps its own reason.
        Inputs before = m_source;
        if (input == kEmptyDiameter || input == kEmptyHoles) before.cut = candidate.cut = CutType::Parallel;
        if (input == kWedgeAngle) before.cut = candidate.cut = CutType::Wedge;
        const Layout tried = Build(candidate);
        if (!tried.drawable() && tried.error != Build(before).error) refusal = tried.error;
        candidate.cut = m_source.cut;
    }
    if (!refusal.empty()) {
        m_context.messages.show(refusal);
        if (m_viewUpdate) m_viewUpdate(); // the field shows the kept value again
        return false;
    }
    m_source = candidate;
    rebuild();
    return true;
}

std::string FaceLayoutForm::designText(DesignInput input) const {
    if (input == kEmptyHoles) return ToText(m_source.emptyHoles);
    const double value = Design(m_source, input);
    return input == kAuxiliarySpacing && value == 0 ? std::string() : ToText(value);
}

bool FaceLayoutForm::designApplies(DesignInput input) const {
    if (input == kEmptyDiameter || input == kEmptyHoles) return m_source.cut == CutType::Parallel;
    if (input == kWedgeAngle) return m_source.cut == CutType::Wedge;
    return true;
}

std::vector<FaceLayoutForm::Comparison> FaceLayoutForm::comparison() const {
    // One row per kind the calculator counts, in the order of its types; the buffer ring is part of its
    // auxiliary holes.
    std::vector<Comparison> rows;
    std::vector<std::size_t> kinds;
    for (const FaceParameters::Row& row : m_parameters.rows) {
        const auto kind = row.group == "buffer" ? std::optional(HoleType::Auxiliary)
                                                : FaceParameterText::KindOf(m_layout, row.group);
        const std::size_t index = kind ? static_cast<std::size_t>(*kind) : m_source.holes.size();
        auto at = std::find(kinds.begin(), kinds.end(), index);
        if (at == kinds.end() || index == m_source.holes.size()) {
            Comparison c;
            c.group = index < m_source.holes.size() ? std::string(TypeName(static_cast<HoleType>(index)))
                                                    : FaceParameterText::KindName(m_layout, row.group);
            if (index < m_source.holes.size()) {
                c.calculatedHoles = static_cast<int>(m_source.holes[index]);
                c.calculatedCharge = Round(m_source.holes[index] * m_source.holeCharge[index], 6);
            }
            rows.push_back(std::move(c));
            at = kinds.insert(kinds.end(), index);
        }
        Comparison& c = rows[static_cast<std::size_t>(at - kinds.begin())];
        c.drawnHoles += row.count;
        c.drawnCharge = Round(c.drawnCharge + row.count * row.holeCharge, 6);
    }
    if (rows.empty()) return rows;
    Comparison total;
    total.group = "合计";
    total.calculatedHoles = 0;
    total.calculatedCharge = 0.0;
    for (const Comparison& c : rows) {
        if (c.calculatedHoles) {
            *total.calculatedHoles += *c.calculatedHoles;
            *total.calculatedCharge += *c.calculatedCharge;
        }
        total.drawnHoles += c.drawnHoles;
        total.drawnCharge += c.drawnCharge;
    }
    *total.calculatedCharge = Round(*total.calculatedCharge, 6);
    total.drawnCharge = Round(total.drawnCharge, 6);
    rows.push_back(std::move(total));
    for (Comparison& c : rows)
        if (c.calculatedHoles) {
            c.holeDifference = c.drawnHoles - *c.calculatedHoles;
            c.chargeDifference = Round(c.drawnCharge - *c.calculatedCharge, 6);
        }
    return rows;
}

std::string FaceLayoutForm::cutFigures() const {
    const CutSummary& cut = m_layout.cutDesign;
    if (!m_layout.drawable() || std::none_of(m_layout.holes.begin(), m_layout.holes.end(),
                                             [](const Hole& h) { return h.type == HoleType::Cut; }))
        return {};
    if (m_source.cut == CutType::Wedge)
        return std::string(cut.doubleWedge ? "复式楔形掏槽" : "单式楔形掏槽") + "，角度" +
               ToText(m_source.wedgeAngle) + "°";
    std::string text = "空孔等效直径φ = " + Metres(cut.equivalentDiameter) +
                       " m，最大进尺H = " + Metres(cut.maxPull) + " m，可达进尺约" + Metres(cut.advance) +
                       " m";
    for (std::size_t i = 0; i < cut.squares.size(); ++i)
        text += "\n第" + std::to_string(i + 1) + "方形：抵抗线" + Metres(cut.squares[i][0]) + " m，开口宽" +
                Metres(cut.squares[i][1]) + " m";
    return text;
}

void FaceLayoutForm::rebuild() {
    m_layout = Build(m_source);
    m_parameters = m_layout.drawable() ? FaceParameters::Make(m_layout, m_source) : FaceParameters::Table{};
    m_sections = FaceSection::Make(m_layout, m_source.round);
    m_charging = FaceCharging::Make(m_parameters, m_layout, m_source);
    if (m_viewUpdate) m_viewUpdate();
}

int FaceLayoutForm::largestDelayRow() const {
    const auto& delays = m_layout.delays;
    const auto largest = std::max_element(delays.begin(), delays.end(),
                                          [](const auto& a, const auto& b) { return a.charge < b.charge; });
    return largest == delays.end() ? -1 : static_cast<int>(largest - delays.begin());
}

std::string FaceLayoutForm::chargeForVibration() const {
    return m_layout.delays.empty() ? std::string() : ToText(m_layout.maxDelayCharge);
}

bool FaceLayoutForm::refuseUndrawable() {
    if (m_layout.drawable()) return false;
    m_context.messages.show(m_layout.error);
    return true;
}

void FaceLayoutForm::write(const std::filesystem::path& file, const std::string& bytes) {
    if (bytes.empty()) {
        m_context.messages.show("图形生成失败，未保存文件");
        return;
    }
    if (const auto failure = WriteOutputFile(file, bytes, m_context.programDir)) {
        m_context.messages.show(Describe(*failure));
        return;
    }
    m_context.messages.show(kExported);
}

void FaceLayoutForm::exportDxf() {
    if (refuseUndrawable()) return;
    const auto chosen = m_context.files.chooseSaveFile(kDxfFilter, std::string(kTitle) + ".dxf");
    if (!chosen) return;
    std::filesystem::path file = Utf8Path(*chosen);
    if (file.extension().empty()) file += ".dxf";
    write(file, FaceLayoutDxf(m_layout, m_source));
}

void FaceLayoutForm::savePicture(const Renderer& render) {
    if (refuseUndrawable()) return;
    const auto chosen = m_context.files.chooseSaveFile(kPictureFilter, std::string(kTitle) + ".png");
    if (!chosen) return;
    std::filesystem::path file = Utf8Path(*chosen);
    std::string extension = file.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension != ".svg" && extension != ".png") {
        file += ".png";
        extension = ".png";
    }
    write(file, render(extension == ".svg" ? PictureFormat::Svg : PictureFormat::Png));
}

/*
 * Holds the drill-pattern window's state: a copy of the calculator's inputs with the user's design
 * choices set in it, the firing settings and the chosen face profile, together with everything
 * built from them. Each edit first tries a candidate value. A refusal shows a message and
 * refreshes the view, so the field shows the kept value again. An accepted value is stored, and
 * rebuild then recomputes the layout, parameter table, sections, charging and firing plan and
 * notifies the view. follow takes a new calculation's inputs while keeping the window's choices.
 * The static helpers turn a firing plan into the table rows, summary and warnings that are shown.
 */
#include "forms/face_layout_form.h"

#include "calc/face/parameter_text.h"

#include "io/dxf.h"
#include "io/dxf_contour.h"
#include "io/file_access.h"
#include "io/program_paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <utility>

using namespace FaceLayout;

namespace {

// The inputs the user sets in this window, apart from the calculator's results.
template <class In> auto& Design(In& in, FaceLayoutForm::DesignInput input) {
    // Returns a reference, so callers can read and assign the same field. kEmptyHoles names an int
    // count with no double field here, so asking for it throws. KeepChoices, setDesign and
    // designText therefore handle it before calling.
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
    // Only the window-owned fields are overwritten; hole counts, charges and every other
    // calculator value stay as they are in the target.
    in.cut = chosen.cut;
    in.delays = chosen.delays;
    in.emptyHoles = chosen.emptyHoles;
    in.profile = chosen.profile;
    in.profileError = chosen.profileError;
    // Relies on the DesignInput values running 0 .. kDesignFields.size()-1 in field order;
    // kEmptyHoles is skipped because it was copied above and Design throws for it.
    for (std::size_t i = 0; i < FaceLayoutForm::kDesignFields.size(); ++i)
        if (const auto input = static_cast<FaceLayoutForm::DesignInput>(i);
            input != FaceLayoutForm::kEmptyHoles)
            Design(in, input) = Design(chosen, input);
}

std::vector<std::string> GroupKeys(const Layout& layout) {
    std::vector<std::string> keys;
    for (const Group& g : layout.groups)
        keys.push_back(g.key);
    return keys;
}

// The order the delays alone fire the groups in.
std::vector<std::string> SequenceWarnings(const Layout& layout) {
    // Firing is designed with default settings, so the warnings depend only on the groups and
    // delays. An undrawable layout gives no warnings.
    return layout.drawable() ? FaceFiring::Design(layout, {}).sequenceWarnings : std::vector<std::string>{};
}

std::string Kg(double charge) {
    return ToText(Round(charge, 2));
}

std::string Metres(double value) {
    return ToText(Round(value, 3));
}

// The arch's parameters in the order of kArchFields.
double& ArchValue(FaceProfile::ThreeCentred& arch, FaceLayoutForm::ArchInput input) {
    // kWallHeight breaks to the shared return so that every path returns a reference; any value
    // outside the enum also lands on wallHeight.
    switch (input) {
    case FaceLayoutForm::kCrownRadius:
        return arch.crownRadius;
    case FaceLayoutForm::kCrownAngle:
        return arch.crownHalfAngle;
    case FaceLayoutForm::kHaunchRadius:
        return arch.haunchRadius;
    case FaceLayoutForm::kWallHeight:
        break;
    }
    return arch.wallHeight;
}

} // namespace

void FaceLayoutForm::follow(const Inputs& source) {
    const std::vector<std::string> before = GroupKeys(m_layout);
    // The current source is moved out so its choices can be laid over the new calculation's
    // inputs.
    const Inputs chosen = std::move(m_source);
    m_source = source;
    KeepChoices(m_source, chosen);
    m_delayHistory = {}; // another face: its groups may differ
    m_notice.clear();
    rebuild();
    // Nothing to reconcile when there was no earlier layout, the group keys are unchanged, or no
    // delay was chosen.
    if (before.empty() || GroupKeys(m_layout) == before || m_source.delays.empty()) return;
    // Other groups: a chosen delay whose group is gone goes with it, and delays that would now fire a group
    // out of its order (a ring after the perimeter of a smaller face) all return to the defaults.
    const std::size_t edits = m_source.delays.size();
    // Drops each chosen delay whose group key is no longer in the rebuilt layout.
    std::erase_if(m_source.delays, [this](const auto& chosen) {
        return std::none_of(m_layout.groups.begin(), m_layout.groups.end(),
                            [&chosen](const Group& g) { return g.key == chosen.first; });
    });
    Inputs defaults = m_source;
    defaults.delays.clear();
    // If the kept delays give different sequence warnings than the defaults would, they change the
    // firing order on this face, so every chosen delay is dropped.
    if (SequenceWarnings(Build(m_source)) != SequenceWarnings(Build(defaults))) m_source.delays.clear();
    // The notice is set only when either step removed a delay.
    if (m_source.delays.size() < edits) m_notice = kRegrouped;
    // Rebuilt again because the delays may have changed since the first rebuild.
    rebuild();
}

// Copies the same window choices that follow keeps, so a caller's inputs match what this window
// draws.
void FaceLayoutForm::applyChoices(Inputs& inputs) const {
    KeepChoices(inputs, m_source);
}

void FaceLayoutForm::applyChoices(Inputs& inputs, FaceFiring::Settings& firing) const {
    applyChoices(inputs);
    firing = m_firing;
}

void FaceLayoutForm::chooseCut(CutType cut) {
    m_source.cut = cut;
    rebuild();
}

void FaceLayoutForm::setDelay(std::string_view group, int delay) {
    m_notice.clear();
    auto delays = m_source.delays;
    // For example, 0 is stored as 1. A value equal to the current one returns without touching the
    // history or rebuilding, so each undo step is a real change.
    delays.insert_or_assign(std::string(group), std::clamp(delay, 1, kMaxDelay));
    if (delays == m_source.delays) return;
    // The previous map goes into the history and the new one becomes current in one step.
    m_delayHistory.remember(std::exchange(m_source.delays, std::move(delays)));
    rebuild();
}

void FaceLayoutForm::undoDelays() {
    // An empty result means there is nothing to undo; the delays and the view are then left
    // unchanged.
    if (auto delays = m_delayHistory.undo(m_source.delays)) {
        m_source.delays = std::move(*delays);
        rebuild();
    }
}

void FaceLayoutForm::redoDelays() {
    if (auto delays = m_delayHistory.redo(m_source.delays)) {
        m_source.delays = std::move(*delays);
        rebuild();
    }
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
        // The range is picked by the offset from kCartridgeLength, so kCartridgeLength and
        // kCartridgeWeight must stay adjacent in that order within kCartridgeRanges.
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
        // Refused only when the candidate cannot be drawn and its error differs from the one the
        // same cut gave before. For example, a bad wedge angle is caught even while a parallel cut
        // is chosen.
        if (!tried.drawable() && tried.error != Build(before).error) refusal = tried.error;
        // The user's cut is put back before the candidate is committed.
        candidate.cut = m_source.cut;
    }
    if (!refusal.empty()) return refuse(refusal);
    m_source = candidate;
    rebuild();
    return true;
}

std::string FaceLayoutForm::designText(DesignInput input) const {
    if (input == kEmptyHoles) return ToText(m_source.emptyHoles);
    const double value = Design(m_source, input);
    // A zero auxiliary spacing shows as an empty field.
    return input == kAuxiliarySpacing && value == 0 ? std::string() : ToText(value);
}

bool FaceLayoutForm::designApplies(DesignInput input) const {
    // Empty-hole fields apply only to the parallel cut and the wedge angle only to the wedge cut;
    // every other field always applies.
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
        // A group with no hole kind gets the index holes.size(), which means it has no calculated
        // counterpart.
        const std::size_t index = kind ? static_cast<std::size_t>(*kind) : m_source.holes.size();
        auto at = std::find(kinds.begin(), kinds.end(), index);
        // A group with no kind always opens its own row, so such groups are never merged. kinds
        // and rows grow together, and the inserted iterator points at the new last row.
        if (at == kinds.end() || index == m_source.holes.size()) {
            Comparison c;
            c.group = index < m_source.holes.size() ? std::string(TypeName(static_cast<HoleType>(index)))
                                                    : FaceParameterText::KindName(m_layout, row.group);
            if (index < m_source.holes.size()) {
                c.calculatedHoles = static_cast<int>(m_source.holes[index]);
                // Rounded to 6 decimals, like every sum here, so that floating-point remainders do
                // not show in the table.
                c.calculatedCharge = Round(m_source.holes[index] * m_source.holeCharge[index], 6);
            }
            rows.push_back(std::move(c));
            at = kinds.insert(kinds.end(), index);
        }
        // Groups of one kind merge into a single row; for example, the buffer ring's count is
        // added to the auxiliary row.
        Comparison& c = rows[static_cast<std::size_t>(at - kinds.begin())];
        c.drawnHoles += row.count;
        c.drawnCharge = Round(c.drawnCharge + row.count * row.holeCharge, 6);
    }
    // An empty parameter table, as for an undrawable layout, gives no rows and no total row.
    if (rows.empty()) return rows;
    Comparison total;
    total.group = "合计";
    // The total starts with calculated values, so the total row always gets differences.
    total.calculatedHoles = 0;
    total.calculatedCharge = 0.0;
    for (const Comparison& c : rows) {
        // This tests whether the optional holds a value, not whether it is nonzero; kindless rows
        // add only their drawn figures.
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
            // Drawn minus calculated; for example, 12 drawn against 10 calculated gives +2.
            c.holeDifference = c.drawnHoles - *c.calculatedHoles;
            c.chargeDifference = Round(c.drawnCharge - *c.calculatedCharge, 6);
        }
    return rows;
}

std::string FaceLayoutForm::cutFigures() const {
    const CutSummary& cut = m_layout.cutDesign;
    // Empty when the layout cannot be drawn or has no cut hole.
    if (!m_layout.drawable() || std::none_of(m_layout.holes.begin(), m_layout.holes.end(),
                                             [](const Hole& h) { return h.type == HoleType::Cut; }))
        return {};
    if (m_source.cut == CutType::Wedge)
        return std::string(cut.doubleWedge ? "复式楔形掏槽" : "单式楔形掏槽") + "，角度" +
               ToText(m_source.wedgeAngle) + "°";
    std::string text = "空孔等效直径φ = " + Metres(cut.equivalentDiameter) +
                       " m，最大进尺H = " + Metres(cut.maxPull) + " m，可达进尺约" + Metres(cut.advance) +
                       " m";
    // One line per square of the parallel cut, giving its burden and opening width.
    for (std::size_t i = 0; i < cut.squares.size(); ++i)
        text += "\n第" + std::to_string(i + 1) + "方形：抵抗线" + Metres(cut.squares[i][0]) + " m，开口宽" +
                Metres(cut.squares[i][1]) + " m";
    return text;
}

void FaceLayoutForm::rebuild() {
    m_layout = Build(m_source);
    // The parameter table and the firing plan are left empty for an undrawable layout. The order
    // matters: charging reads the parameters and the layout just built.
    m_parameters = m_layout.drawable() ? FaceParameters::Make(m_layout, m_source) : FaceParameters::Table{};
    m_sections = FaceSection::Make(m_layout, m_source.round);
    m_charging = FaceCharging::Make(m_parameters, m_layout, m_source);
    m_plan = m_layout.drawable() ? FaceFiring::Design(m_layout, m_firing) : FaceFiring::Plan{};
    if (m_viewUpdate) m_viewUpdate();
}

int FaceLayoutForm::largestDelayRow() const {
    const auto& delays = m_layout.delays;
    const auto largest = std::max_element(delays.begin(), delays.end(),
                                          [](const auto& a, const auto& b) { return a.charge < b.charge; });
    // Returns -1 when there are no delays; among equal charges, max_element returns the first one.
    return largest == delays.end() ? -1 : static_cast<int>(largest - delays.begin());
}

std::string FaceLayoutForm::chargeForVibration() const {
    // Blank when the plan has no windows.
    return m_plan.windows.empty() ? std::string() : ToText(m_plan.maxCharge);
}

void FaceLayoutForm::chooseProfile(ProfileKind kind) {
    // Choosing a contour before one has been imported opens the import. If the import is cancelled
    // or fails, the kind stays and the view is refreshed; on success, importContour sets the kind
    // itself.
    if (kind == ProfileKind::Contour && !m_contour) {
        importContour();
        if (!m_contour && m_viewUpdate) m_viewUpdate(); // the choice shows the kind kept
        return;
    }
    m_profileKind = kind;
    applyProfile();
}

bool FaceLayoutForm::setArch(ArchInput input, std::string_view text) {
    FaceProfile::ThreeCentred arch = m_arch;
    ArchValue(arch, input) = ToNumber(text);
    std::string error;
    // The arch is checked by building a profile from a copy, so an invalid value leaves m_arch
    // untouched.
    if (!FaceProfile::Make(arch, &error)) return refuse(error);
    m_arch = arch;
    applyProfile();
    return true;
}

std::string FaceLayoutForm::archText(ArchInput input) const {
    // A copy, because ArchValue needs a non-const arch.
    FaceProfile::ThreeCentred arch = m_arch;
    return ToText(ArchValue(arch, input));
}

void FaceLayoutForm::importContour() {
    const auto chosen = m_context.files.chooseOpenFile(kDxfFilter, "");
    // A cancelled dialog returns silently; a read failure shows the reason with the chosen path.
    if (!chosen) return;
    std::string error;
    auto profile = DxfContour::ReadProfile(Utf8Path(*chosen), &error);
    if (!profile) {
        m_context.messages.show("无法导入断面轮廓：" + error + "\n" + *chosen);
        return;
    }
    m_contour = std::move(profile);
    m_profileKind = ProfileKind::Contour;
    applyProfile();
}

std::string FaceLayoutForm::profileSummary() const {
    // Empty when the calculator's results define the face, or when no profile was made.
    if (m_profileKind == ProfileKind::Results || !m_source.profile) return {};
    const FaceLayout::Profile& p = *m_source.profile;
    std::string text = "轮廓面积" + ToText(Round(p.area, 2)) + " m²，宽" + Metres(2 * HalfWidth(p)) +
                       " m，高" + Metres(p.height) + " m";
    if (!p.source.empty()) text += "\n" + p.source;
    return text;
}

void FaceLayoutForm::applyProfile() {
    std::string error;
    switch (m_profileKind) {
    case ProfileKind::Results:
        m_source.profile.reset();
        break;
    case ProfileKind::ThreeCentred:
        m_source.profile = FaceProfile::Make(m_arch, &error);
        break;
    case ProfileKind::Contour:
        m_source.profile = m_contour;
        break;
    }
    // Make's error, or an empty string for the other kinds, travels in the inputs with the
    // profile.
    m_source.profileError = error;
    rebuild();
}

void FaceLayoutForm::chooseSystem(FaceFiring::System system) {
    m_firing.system = system;
    rebuild();
}

bool FaceLayoutForm::setFiring(FiringInput input, std::string_view text) {
    return changeFiring(input, text, {});
}

bool FaceLayoutForm::takeAllowed(std::string_view text, std::string source) {
    return changeFiring(kAllowed, text, std::move(source));
}

bool FaceLayoutForm::changeFiring(FiringInput input, std::string_view text, std::string source) {
    // True for empty text as well as all-whitespace text; only Q允许 treats this as a request to
    // clear.
    const bool blank = std::ranges::all_of(text, [](unsigned char c) { return std::isspace(c) != 0; });
    const double value = ToNumber(text);
    const auto name = std::string(kFiringFields[input].label);
    switch (input) {
    case kWindow:
        // The range checks are written negated, so a NaN would also be refused.
        if (!(value > 0 && value <= 1000)) return refuse(name + "须大于0且不超过1000 ms");
        m_firing.windowMs = value;
        break;
    case kAllowed:
        if (blank) {
            // Clearing Q允许 also clears its source, so AllowedSource falls back to the design
            // input.
            m_firing.allowed.reset();
            m_firing.allowedSource.clear();
            break;
        }
        if (!(value > 0 && value <= 1e5)) return refuse(name + "须为正数（kg），留空则不限");
        m_firing.allowed = value;
        m_firing.allowedSource = std::move(source);
        break;
    case kHoleInterval:
    case kMinHoleInterval:
    case kRowInterval:
        // For example, "25" is accepted, while "2.5" and "0" are refused.
        if (!(value >= 1 && value <= 1000 && value == std::floor(value)))
            return refuse(name + "须为1～1000 ms的整数");
        (input == kHoleInterval      ? m_firing.holeIntervalMs
         : input == kMinHoleInterval ? m_firing.minHoleIntervalMs
                                     : m_firing.rowIntervalMs) = static_cast<int>(value);
        break;
    }
    rebuild();
    return true;
}

std::string FaceLayoutForm::firingText(FiringInput input) const {
    switch (input) {
    case kWindow:
        return ToText(m_firing.windowMs);
    case kAllowed:
        return m_firing.allowed ? ToText(*m_firing.allowed) : std::string();
    case kHoleInterval:
        // Chosen by the design while Q允许 is given: the field shows what it chose.
        return ToText(chosenInterval() ? m_plan.holeIntervalMs : m_firing.holeIntervalMs);
    case kMinHoleInterval:
        return ToText(m_firing.minHoleIntervalMs);
    case kRowInterval:
        return ToText(m_firing.rowIntervalMs);
    }
    return {};
}

bool FaceLayoutForm::firingApplies(FiringInput input) const {
    // The window and Q允许 always apply. The intervals apply only to the electronic system, and the
    // hole interval also requires that the design is not choosing it.
    if (input == kHoleInterval) return m_firing.system == FaceFiring::System::Electronic && !chosenInterval();
    return input == kWindow || input == kAllowed || m_firing.system == FaceFiring::System::Electronic;
}

bool FaceLayoutForm::delaysApply() const {
    // Delays can be edited only on the millisecond series and only while no group is split into
    // parts.
    return m_firing.system == FaceFiring::System::Millisecond &&
           std::none_of(m_plan.sectors.begin(), m_plan.sectors.end(),
                        [](const FaceFiring::Sector& s) { return s.parts > 1; });
}

bool FaceLayoutForm::chosenInterval() const {
    // Holds only for the electronic system with Q允许 given and a plan that has windows.
    return m_firing.system == FaceFiring::System::Electronic && m_firing.allowed && !m_plan.windows.empty();
}

std::vector<std::string> FaceLayoutForm::FiringHeader(const FaceFiring::Plan& plan) {
    // Electronic plans list one row per window in three columns, and the others list one row per
    // sector in six. FiringRows must keep the same columns.
    if (plan.system == FaceFiring::System::Electronic) return {"起爆时间(ms)", "Δt内炮眼数", "Δt内药量(kg)"};
    return {"炮眼组", "分区", "段别", "时间(ms)", "炮眼数", "药量(kg)"};
}

std::vector<std::vector<std::string>> FaceLayoutForm::FiringRows(const FaceFiring::Plan& plan,
                                                                 const Layout& layout) {
    std::vector<std::vector<std::string>> rows;
    if (plan.system == FaceFiring::System::Electronic) {
        for (const FaceFiring::Window& w : plan.windows)
            rows.push_back({ToText(w.startMs), ToText(w.holes), ToText(w.charge)});
        return rows;
    }
    // The part column reads like "2/3" only for a split group, and a dash otherwise.
    for (const FaceFiring::Sector& s : plan.sectors)
        rows.push_back({GroupName(layout.groups[s.group]),
                        s.parts > 1 ? std::to_string(s.part) + "/" + std::to_string(s.parts) : "—",
                        ToText(s.segment), ToText(DelayTime(s.segment)), ToText(s.holes), ToText(s.charge)});
    return rows;
}

int FaceLayoutForm::LargestFiringRow(const FaceFiring::Plan& plan) {
    const auto& windows = plan.windows;
    // Matches by exact equality with maxCharge, which the plan takes from its own windows; the
    // first match wins.
    const auto largest = std::find_if(windows.begin(), windows.end(), [&plan](const FaceFiring::Window& w) {
        return w.charge == plan.maxCharge;
    });
    if (largest == windows.end()) return -1;
    if (plan.system == FaceFiring::System::Electronic) return static_cast<int>(largest - windows.begin());
    // On the series a window is a segment: the first sector fired on it.
    for (std::size_t i = 0; i < plan.sectors.size(); ++i)
        if (DelayTime(plan.sectors[i].segment) == largest->startMs) return static_cast<int>(i);
    return -1;
}

std::string FaceLayoutForm::AllowedSource(const FaceFiring::Settings& firing) {
    return firing.allowedSource.empty() ? "设计输入" : firing.allowedSource;
}

std::string FaceLayoutForm::AllowedText(const FaceFiring::Settings& firing, std::string_view symbol) {
    if (!firing.allowed) return "允许单段药量" + std::string(symbol) + "未给定";
    return std::string(symbol) + " = " + ToText(*firing.allowed) + " kg（" + AllowedSource(firing) + "）";
}

std::string FaceLayoutForm::FiringSummary(const FaceFiring::Plan& plan, const FaceFiring::Settings& firing) {
    if (plan.windows.empty()) return {};
    std::string text = "最大单段药量：" + ToText(plan.maxCharge) + " kg";
    if (const auto& allowed = firing.allowed) {
        // Rounded so that a floating-point remainder cannot flip the sign. For example, allowed 20
        // with a largest charge of 18.5 gives 余量1.5 kg, and 21.25 gives 超出1.25 kg.
        const double margin = Round(*allowed - plan.maxCharge, 6);
        text += "\n" + AllowedText(firing) + "，" +
                (margin >= 0 ? "余量" + Kg(margin) + " kg" : "超出" + Kg(-margin) + " kg");
    }
    if (plan.system == FaceFiring::System::Electronic)
        text += "\n总起爆时间" + ToText(plan.totalMs) + " ms，孔间延时" + ToText(plan.holeIntervalMs) +
                " ms" +
                (firing.allowed && plan.holeIntervalMs == firing.minHoleIntervalMs ? "（最小孔间延时）" : "");
    return text;
}

std::vector<std::string> FaceLayoutForm::FiringWarnings(const FaceFiring::Plan& plan) {
    // The plan's own warnings come first, followed by the sequence warnings.
    std::vector<std::string> warnings = plan.warnings;
    warnings.insert(warnings.end(), plan.sequenceWarnings.begin(), plan.sequenceWarnings.end());
    return warnings;
}

// Returns false, so setters can end with return refuse(...).
bool FaceLayoutForm::refuse(const std::string& why) {
    m_context.messages.show(why);
    if (m_viewUpdate) m_viewUpdate(); // the field shows the kept value again
    return false;
}

bool FaceLayoutForm::refuseUndrawable() {
    // Returns true after showing the layout's error, and the caller then stops.
    if (m_layout.drawable()) return false;
    m_context.messages.show(m_layout.error);
    return true;
}

void FaceLayoutForm::write(const std::filesystem::path& file, const std::string& bytes) {
    // Empty bytes mean the drawing could not be generated, and nothing is written.
    if (bytes.empty()) {
        m_context.messages.show("图形生成失败，未保存文件");
        return;
    }
    // A failure from WriteOutputFile is shown as text, and no success message follows.
    if (const auto failure = WriteOutputFile(file, bytes, m_context.programDir)) {
        m_context.messages.show(Describe(*failure));
        return;
    }
    // Where it went, so that the user finds it.
    m_context.messages.show(std::string(kExported) + "\n" + PathText(file));
}

void FaceLayoutForm::exportDxf() {
    if (refuseUndrawable()) return;
    const auto chosen = m_context.files.chooseSaveFile(kDxfFilter, std::string(kTitle) + ".dxf");
    if (!chosen) return;
    std::filesystem::path file = Utf8Path(*chosen);
    // The extension is added only when the chosen name has none.
    if (file.extension().empty()) file += ".dxf";
    write(file, FaceLayoutDxf(m_layout, m_source, &m_plan));
}

void FaceLayoutForm::savePicture(const Renderer& render) {
    if (refuseUndrawable()) return;
    const auto chosen = m_context.files.chooseSaveFile(kPictureFilter, std::string(kTitle) + ".png");
    if (!chosen) return;
    std::filesystem::path file = Utf8Path(*chosen);
    std::string extension = file.extension().string();
    // Lowercased so that ".SVG" is also recognised. Any other extension gets ".png" appended, for
    // example "face.jpg" becomes "face.jpg.png".
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension != ".svg" && extension != ".png") {
        file += ".png";
        extension = ".png";
    }
    write(file, render(extension == ".svg" ? PictureFormat::Svg : PictureFormat::Png));
}

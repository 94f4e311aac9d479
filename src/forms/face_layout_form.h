#pragma once

#include "calc/face/charging.h"
#include "calc/face/firing.h"
#include "calc/face/parameters.h"
#include "calc/face/profile.h"
#include "calc/face/section.h"
#include "calc/face_layout.h"
#include "forms/form_context.h"
#include "forms/undo_history.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The behaviour of the window "炮眼布置图": the drill pattern of the blasting window's latest calculation,
// the cut type, its design inputs and the delay of each group as the user chooses them, the parameter table
// with the pattern's counts and charges beside the calculator's, the charge-per-delay table with its largest
// row, and the exports. Every user action is one method below; each rebuilds the pattern.
class FaceLayoutForm {
public:
    static constexpr std::string_view kTitle = "炮眼布置图";
    static constexpr std::array<std::string_view, 2> kCutNames = {"楔形掏槽", "直眼掏槽"};
    static constexpr std::string_view kNote = "最大单段药量为图中所布炮眼装药量之和，各组炮眼数取整后可能与"
                                              "计算成果表中的分组总装药量略有出入。";
    static constexpr std::string_view kExported = "导出成功！";
    static constexpr std::string_view kDxfFilter = "DXF图形文件|*.dxf";
    static constexpr std::string_view kPictureFilter = "PNG图片|*.png|SVG矢量图|*.svg";

    static constexpr std::string_view kCutHelp =
        "直眼掏槽按Holmberg直眼掏槽法设计：空孔等效直径φ=d√n，最大进尺H=0.15+34.1φ−39.4φ²（m），可达进尺约"
        "0.95H；第一方形抵抗线1.5φ，其后各方形抵抗线等于前一开口宽度。楔形掏槽眼按角度布置，比其他炮眼深"
        "0.2 m，眼底相距约0.2 m；眼口超出掏槽区时改为复式楔形掏槽。";

    // The design inputs the window offers beside the calculator's results, in its order. They stay when the
    // next calculation comes, as the cut and the delays do.
    enum DesignInput {
        kEmptyDiameter,
        kEmptyHoles,
        kWedgeAngle,
        kAuxiliarySpacing,
        kLookout,
        kSubDrill,
        kCartridgeLength,
        kCartridgeWeight
    };
    struct DesignField {
        std::string_view label;
        std::string_view unit;
    };
    static constexpr std::array<DesignField, 8> kDesignFields = {{{"空孔直径", "mm"},
                                                                  {"空孔数量", "个"},
                                                                  {"楔形掏槽角度", "°"},
                                                                  {"辅助眼间距a", "m"},
                                                                  {"外插量", "m"},
                                                                  {"底板眼超深", "m"},
                                                                  {"药卷长度", "m"},
                                                                  {"药卷质量", "kg"}}};
    // Cartridges the pattern is charged with; the other inputs are checked by the pattern itself.
    static constexpr std::array<FaceLayout::Plausible, 2> kCartridgeRanges = {
        {{"药卷长度", 0.05, 1, "m"}, {"药卷质量", 0.01, 5, "kg"}}};

    // The profile the pattern is drawn in, kept across calculations like the cut: the shape from the
    // calculator's outline length A and floor B, a three-centred arch by its parameters, or a contour drawn
    // in CAD. The area check compares the calculator's S with it.
    enum class ProfileKind { Results, ThreeCentred, Contour };
    static constexpr std::array<std::string_view, 3> kProfileNames = {"按外弧长A和底板长B",
                                                                      "三心圆拱（按参数）", "导入DXF轮廓"};
    enum ArchInput { kCrownRadius, kCrownAngle, kHaunchRadius, kWallHeight };
    static constexpr std::array<DesignField, 4> kArchFields = {
        {{"拱顶半径R₁", "m"}, {"拱顶半角θ₁", "°"}, {"拱腰半径R₂", "m"}, {"边墙高度", "m"}}};
    static constexpr std::string_view kArchExample =
        "三心圆拱的预设参数是两车道公路隧道的一个示例，并非标准值，请按设计修改。";
    static constexpr std::string_view kProfileHelp =
        "三心圆拱：拱顶圆弧半径R₁，自竖直线向两侧各θ₁；两侧拱腰"
        "圆弧半径R₂与之相切，至竖直处接直边墙，底板水平。"
        "DXF轮廓：一条闭合多段线（可含圆弧凸度），或首尾相接的直"
        "线与圆弧，单位mm或m，以最低的水平直线为底板。"
        "炮眼按所选轮廓布置，轮廓面积与断面面积S相差超过10%时提示核对。";

    // How the face is fired: the initiation system and its inputs, kept across calculations like the cut.
    static constexpr std::array<std::string_view, 2> kSystemNames = {"毫秒导爆管雷管", "数码电子雷管"};
    enum FiringInput { kWindow, kAllowed, kHoleInterval, kMinHoleInterval, kRowInterval };
    static constexpr std::array<DesignField, 5> kFiringFields = {{{"时间窗Δt", "ms"},
                                                                  {"允许单段药量Q允许", "kg"},
                                                                  {"孔间延时", "ms"},
                                                                  {"最小孔间延时", "ms"},
                                                                  {"排间延时", "ms"}}};
    static constexpr std::string_view kRegrouped = "炮眼分组已变化，段别已恢复默认";
    static constexpr std::string_view kFiringHelp =
        "单段药量按时间窗计：起爆时间相差不足Δt的炮眼药量合为一段（毫秒导爆管雷管每段为一个时间窗），最大"
        "的时间窗药量即最大单段药量。允许单段药量Q允许按GB 6722场地经验公式（萨道夫斯基公式）由允许振速、"
        "距离及场地系数K、α求得：Q允许 = R³(v/K)^(3/α)；留空则不限。给定Q允许时，毫秒雷管将超量的炮眼组"
        "分为最少的连续扇区依次起爆，数码电子雷管选用使各时间窗药量不超过Q允许的最短孔间延时，但不短于最小孔"
        "间"
        "延时。最小孔间延时默认4 ms：振动叠加的时间窗随地质条件和距离约在4～40 ms之间（MAXAM RIOTRONIC X+ "
        "电子雷管使用手册9.2.5节），孔间延时更短时相邻炮孔在任何时间窗内都合为一段，先爆孔还可能把邻孔压死；"
        "请按现场振动监测及雷管厂家的规定修改。起爆顺序须为掏槽、辅助眼由内向外、周边眼、底板眼。";

    // One row of the comparison of the pattern with the calculator: the calculator's figures are absent for
    // a group it does not count.
    struct Comparison {
        std::string group; // "掏槽眼", …, "合计"
        std::optional<int> calculatedHoles;
        int drawnHoles = 0;
        std::optional<double> calculatedCharge; // kg
        double drawnCharge = 0;
        // Drawn less calculated, when the calculator counts the group.
        std::optional<int> holeDifference;
        std::optional<double> chargeDifference;
    };

    enum class PictureFormat { Png, Svg };
    // The bytes of the drawing in a picture format; empty when it could not be made.
    using Renderer = std::function<std::string(PictureFormat)>;

    explicit FaceLayoutForm(const FormContext& context) : m_context(context) {}

    // A calculation of the blasting window: the pattern is drawn anew. Delays chosen for groups that are
    // still there are kept; the cut type too.
    void follow(const FaceLayout::Inputs& source);
    void chooseCut(FaceLayout::CutType cut);
    void setDelay(std::string_view group, int delay);
    // The delays as they were before the last change (Ctrl+Z), and again (Ctrl+Y); a new calculation starts
    // a new history.
    // The calculator's auxiliary holes or charge came out negative (its limit case): the pattern is only a
    // sketch, and its largest charge per delay is not handed to the vibration check.
    bool resultsFailed() const { return m_source.holes[1] < 0 || m_source.holeCharge[1] < 0; }
    static constexpr std::string_view kNotForVibration =
        "计算结果不满足要求，炮眼布置仅供参考，其最大单段药量不用于振速计算";
    void undoDelays();
    void redoDelays();
    bool canUndoDelays() const { return m_delayHistory.canUndo(); }
    bool canRedoDelays() const { return m_delayHistory.canRedo(); }
    // A design input typed by the user: refused with the pattern's own message when it makes the pattern
    // undrawable (or is out of its range), the previous value kept. True when taken.
    bool setDesign(DesignInput input, std::string_view text);
    // The input's text as the field shows it; the auxiliary spacing is empty while it follows the count.
    std::string designText(DesignInput input) const;
    // Whether the input matters to the chosen cut.
    bool designApplies(DesignInput input) const;

    // A profile kind chosen: a contour not imported yet is asked for first, and without one the kind
    // stays as it was.
    void chooseProfile(ProfileKind kind);
    ProfileKind profileKind() const { return m_profileKind; }
    // An arch parameter typed by the user: refused with the profile's own message when the arch cannot be
    // made, the previous value kept. True when taken.
    bool setArch(ArchInput input, std::string_view text);
    std::string archText(ArchInput input) const;
    // "导入DXF轮廓…": asks for the file and draws in its contour; a file without a usable contour is refused
    // with what was found, the profile as it was.
    void importContour();
    // The chosen profile's area and where it comes from; empty for the shape from A and B.
    std::string profileSummary() const;

    void chooseSystem(FaceFiring::System system);
    // A firing input typed by the user: refused with a message when out of range, the previous value kept;
    // Q允许 left empty means none, and a typed one has no other source. True when taken.
    bool setFiring(FiringInput input, std::string_view text);
    // Q允许 handed over by another window, with where it came from (the class and distance it was computed
    // for), which the summary and the report name.
    bool takeAllowed(std::string_view text, std::string source);
    std::string firingText(FiringInput input) const;
    // The intervals between holes and rows matter to electronic detonators only; the one between holes is
    // the design's choice while Q允许 is given.
    bool firingApplies(FiringInput input) const;
    const FaceFiring::Settings& firing() const { return m_firing; }
    // Whether the groups fire on the delays chosen for them: not hole by hole, nor once Q允许 has split
    // groups into sectors numbered afresh.
    bool delaysApply() const;
    const FaceFiring::Plan& plan() const { return m_plan; }
    // The firing table: per sector on the millisecond series, per window of Δt for electronic detonators.
    std::vector<std::string> firingHeader() const { return FiringHeader(m_plan); }
    std::vector<std::vector<std::string>> firingRows() const { return FiringRows(m_plan, m_layout); }
    // Row of the table that holds the largest windowed charge (the first of equals); -1 when there is none.
    int largestFiringRow() const { return LargestFiringRow(m_plan); }
    // "最大单段药量：…", the margin to Q允许 and, for electronic detonators, the total time and interval.
    std::string firingSummary() const { return FiringSummary(m_plan, m_firing); }
    // What the design warns of: charges over Q允许, segments run out, holes firing out of order.
    std::vector<std::string> firingWarnings() const { return FiringWarnings(m_plan); }
    // The same for any plan of a layout (the report designs its own).
    static std::vector<std::string> FiringHeader(const FaceFiring::Plan& plan);
    static std::vector<std::vector<std::string>> FiringRows(const FaceFiring::Plan& plan,
                                                            const FaceLayout::Layout& layout);
    static int LargestFiringRow(const FaceFiring::Plan& plan);
    static std::string FiringSummary(const FaceFiring::Plan& plan, const FaceFiring::Settings& firing);
    static std::vector<std::string> FiringWarnings(const FaceFiring::Plan& plan);
    // "Q允许 = 12 kg（来源）", or that none is given; the source alone ("设计输入" when typed). The report
    // gives its own symbol, with the index lowered.
    static std::string AllowedText(const FaceFiring::Settings& firing, std::string_view symbol = "Q允许");
    static std::string AllowedSource(const FaceFiring::Settings& firing);
    // Said once after a calculation that reset edited delays; empty otherwise.
    const std::string& notice() const { return m_notice; }

    const FaceLayout::Layout& layout() const { return m_layout; }
    FaceLayout::CutType cut() const { return m_source.cut; }
    // The delays the user set, by group key.
    const std::map<std::string, int, std::less<>>& chosenDelays() const { return m_source.delays; }
    // The cut, the delays and the design inputs chosen here, given to other inputs (the report's pattern),
    // and how it is fired.
    void applyChoices(FaceLayout::Inputs& inputs) const;
    void applyChoices(FaceLayout::Inputs& inputs, FaceFiring::Settings& firing) const;
    double holeDiameterMm() const { return m_source.holeDiameterMm; }
    const FaceLayout::Inputs& source() const { return m_source; }
    // The parameter table of the pattern as drawn, one row per kind of hole.
    const FaceParameters::Table& parameters() const { return m_parameters; }
    // The sections along the axis through the cut; none when nothing is drawn.
    const std::vector<FaceSection::View>& sections() const { return m_sections; }
    // The charging structure of each kind of hole.
    const std::vector<FaceCharging::Charge>& charging() const { return m_charging; }
    // Per kind of hole, then the totals: the pattern's count and charge beside the calculator's.
    std::vector<Comparison> comparison() const;
    // φ, H and the advance, or the wedge's kind, and the squares of a parallel cut; empty without a cut.
    std::string cutFigures() const;
    // Row of the largest charge in layout().delays (the first of equals); -1 when there is none.
    int largestDelayRow() const;
    // The largest windowed charge as the vibration window's Q takes it; empty when nothing is drawn.
    std::string chargeForVibration() const;

    // "导出DXF" and "保存图片": ask for a file, write it in one step, say how it went.
    void exportDxf();
    void savePicture(const Renderer& render);

    void setViewUpdate(std::function<void()> update) { m_viewUpdate = std::move(update); }

private:
    void rebuild();
    // The chosen profile into the pattern's inputs, then the pattern anew.
    void applyProfile();
    // A typed input refused: the message shown, the field given its kept value again. False.
    bool refuse(const std::string& why);
    bool refuseUndrawable();
    bool changeFiring(FiringInput input, std::string_view text, std::string source);
    bool chosenInterval() const;
    void write(const std::filesystem::path& file, const std::string& bytes);

    FormContext m_context;
    FaceLayout::Inputs m_source;
    UndoHistory<std::map<std::string, int, std::less<>>> m_delayHistory;
    FaceLayout::Layout m_layout = FaceLayout::Build({});
    FaceFiring::Settings m_firing;
    FaceFiring::Plan m_plan;
    std::string m_notice;
    FaceParameters::Table m_parameters;
    std::vector<FaceSection::View> m_sections;
    std::vector<FaceCharging::Charge> m_charging;
    ProfileKind m_profileKind = ProfileKind::Results;
    FaceProfile::ThreeCentred m_arch = FaceProfile::TwoLaneHighwayExample();
    std::optional<FaceLayout::Profile> m_contour; // the imported one, kept while another kind is chosen
    std::function<void()> m_viewUpdate;
};

#pragma once

#include "calc/face_layout.h"
#include "forms/form_context.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The behaviour of the window "炮眼布置图": the drill pattern of the blasting window's latest calculation,
// the cut type and the delay of each group as the user chooses them, the charge-per-delay table with its
// largest row, and the exports. Every user action is one method below; each rebuilds the pattern.
class FaceLayoutForm {
public:
    static constexpr std::string_view kTitle = "炮眼布置图";
    static constexpr std::array<std::string_view, 2> kCutNames = {"楔形掏槽", "直眼掏槽"};
    static constexpr std::string_view kNote = "最大单段药量为图中所布炮眼装药量之和，各组炮眼数取整后可能与"
                                              "计算成果表中的分组总装药量略有出入。";
    static constexpr std::string_view kExported = "导出成功！";
    static constexpr std::string_view kDxfFilter = "DXF图形文件|*.dxf";
    static constexpr std::string_view kPictureFilter = "PNG图片|*.png|SVG矢量图|*.svg";

    enum class PictureFormat { Png, Svg };
    // The bytes of the drawing in a picture format; empty when it could not be made.
    using Renderer = std::function<std::string(PictureFormat)>;

    explicit FaceLayoutForm(const FormContext& context) : m_context(context) {}

    // A calculation of the blasting window: the pattern is drawn anew. Delays chosen for groups that are
    // still there are kept; the cut type too.
    void follow(const FaceLayout::Inputs& source);
    void chooseCut(FaceLayout::CutType cut);
    void setDelay(std::string_view group, int delay);

    const FaceLayout::Layout& layout() const { return m_layout; }
    FaceLayout::CutType cut() const { return m_source.cut; }
    // The delays the user set, by group key.
    const std::map<std::string, int, std::less<>>& chosenDelays() const { return m_source.delays; }
    double holeDiameterMm() const { return m_source.holeDiameterMm; }
    // Row of the largest charge in layout().delays (the first of equals); -1 when there is none.
    int largestDelayRow() const;
    // The largest charge per delay as the vibration window's Q takes it; empty when nothing is drawn.
    std::string chargeForVibration() const;

    // "导出DXF" and "保存图片": ask for a file, write it in one step, say how it went.
    void exportDxf();
    void savePicture(const Renderer& render);

    void setViewUpdate(std::function<void()> update) { m_viewUpdate = std::move(update); }

private:
    void rebuild();
    bool refuseUndrawable();
    void write(const std::filesystem::path& file, const std::string& bytes);

    FormContext m_context;
    FaceLayout::Inputs m_source;
    FaceLayout::Layout m_layout = FaceLayout::Build({});
    std::function<void()> m_viewUpdate;
};

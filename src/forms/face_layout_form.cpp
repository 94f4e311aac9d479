#include "forms/face_layout_form.h"

#include "io/dxf.h"
#include "io/file_access.h"
#include "io/program_paths.h"

#include <algorithm>

using namespace FaceLayout;

void FaceLayoutForm::follow(const Inputs& source) {
    const auto delays = std::move(m_source.delays);
    const CutType cut = m_source.cut;
    m_source = source;
    m_source.cut = cut;
    m_source.delays = delays;
    rebuild();
    // A ring that is gone takes its chosen delay with it.
    std::erase_if(m_source.delays, [this](const auto& chosen) {
        return std::none_of(m_layout.groups.begin(), m_layout.groups.end(),
                            [&chosen](const Group& g) { return g.key == chosen.first; });
    });
    rebuild();
}

void FaceLayoutForm::chooseCut(CutType cut) {
    m_source.cut = cut;
    rebuild();
}

void FaceLayoutForm::setDelay(std::string_view group, int delay) {
    m_source.delays.insert_or_assign(std::string(group), std::clamp(delay, 1, kMaxDelay));
    rebuild();
}

void FaceLayoutForm::rebuild() {
    m_layout = Build(m_source);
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
    write(file, FaceLayoutDxf(m_layout, m_source.holeDiameterMm));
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

#pragma once

#include "forms/picture_painter.h"

#include <memory>

class QGuiApplication;

// Paints report pictures with QPainter into PNG files. Where no Qt application runs (the command-line
// tool), it starts an offscreen one of its own on first use and ends it with itself.
class QtPicturePainter : public PicturePainter {
public:
    QtPicturePainter();
    ~QtPicturePainter() override;

    std::string barChart(const ReportChart& chart, PictureSize size) override;
    std::string faceLayout(const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                           PictureSize size) override;
    std::string firingTimeline(const std::vector<FaceFiring::Window>& windows, std::optional<double> allowed,
                               PictureSize size) override;
    std::string cutDetail(const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                          PictureSize size) override;
    std::string faceSections(const std::vector<FaceSection::View>& views, PictureSize size) override;
    std::string charging(const std::vector<FaceCharging::Charge>& charges, PictureSize size) override;
    std::string siteLawChart(const std::optional<SiteLaw::Fit>& fit,
                             const std::vector<SiteLaw::Record>& records, PictureSize size) override;
    std::string fanChart(const FanChart& chart, PictureSize size) override;

private:
    void ensureApplication();
    std::unique_ptr<QGuiApplication> m_application;
};

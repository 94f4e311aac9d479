#pragma once

#include <optional>
#include <string>
#include <vector>

struct ReportChart;
namespace SiteLaw {
struct Fit;
struct Record;
} // namespace SiteLaw
struct FanChart;
namespace FaceLayout {
struct Layout;
}
namespace FaceFiring {
struct Plan;
struct Window;
} // namespace FaceFiring
namespace FaceSection {
struct View;
}
namespace FaceCharging {
struct Charge;
}

// The size of a report picture on the page.
struct PictureSize {
    double widthCm = 0;
    double heightCm = 0;
};

// Paints the pictures of the reports as PNG files in memory. The desktop program and the command-line tool
// pass the Qt painter (paint/qt_picture_painter.h); a form without one writes its reports without pictures.
class PicturePainter {
public:
    virtual ~PicturePainter() = default;
    // A report's bar chart, one panel per quantity; empty when it cannot be painted.
    virtual std::string barChart(const ReportChart& chart, PictureSize size) = 0;
    // The drill pattern as the window "炮眼布置图" draws it, each hole labelled with its segment or firing
    // time in the plan; a layout that cannot be drawn gives its reason.
    virtual std::string faceLayout(const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                                   PictureSize size) = 0;
    // The charge of each window of time over the firing, with the Q允许 line when one is given.
    virtual std::string firingTimeline(const std::vector<FaceFiring::Window>& windows,
                                       std::optional<double> allowed, PictureSize size) = 0;
    // Its cut and the holes round it at a larger scale, every cut hole labelled as in the plan.
    virtual std::string cutDetail(const FaceLayout::Layout& layout, const FaceFiring::Plan& plan,
                                  PictureSize size) = 0;
    // Its sections along the axis and its charging structure, as the window's tabs draw them.
    virtual std::string faceSections(const std::vector<FaceSection::View>& views, PictureSize size) = 0;
    virtual std::string charging(const std::vector<FaceCharging::Charge>& charges, PictureSize size) = 0;
    // The records and the fitted law on log-log axes, as the window "爆破振动规律分析" draws them.
    virtual std::string siteLawChart(const std::optional<SiteLaw::Fit>& fit,
                                     const std::vector<SiteLaw::Record>& records, PictureSize size) = 0;
    // The fan curves against the duct's, as the ventilation window's 风机选型 draws them.
    virtual std::string fanChart(const FanChart& chart, PictureSize size) = 0;
};

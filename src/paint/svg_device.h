#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

class SvgPaintEngine;

// A paint device whose painting becomes an SVG document: paths, polygons and text with their pens, brushes
// and fonts, in the device's pixels. It lets the one painter of a picture also save it as vector graphics,
// without a module for SVG.
class SvgDevice : public QPaintDevice {
public:
    explicit SvgDevice(QSize size);
    ~SvgDevice() override;

    QPaintEngine* paintEngine() const override;
    // The whole document, once the painter has ended.
    QByteArray svg() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<SvgPaintEngine> m_engine;
};

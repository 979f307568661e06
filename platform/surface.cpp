#include "platform/surface.h"

#include <algorithm>

#include <QGuiApplication>

#include "platform/inside.h"

namespace platform {

SURFACE::SURFACE() : impl_(std::make_unique<IMPL>()) {}
SURFACE::SURFACE(int width, int height) : SURFACE() {
    create(width, height);
}
// Defaulted here, where IMPL is a complete type, because unique_ptr needs that to delete it.
SURFACE::~SURFACE() = default;
// A move takes the IMPL along, so the moved-from surface has none and may only be destroyed or
// assigned to.
SURFACE::SURFACE(SURFACE&&) noexcept = default;
SURFACE& SURFACE::operator=(SURFACE&&) noexcept = default;

void SURFACE::create(int width, int height) {
    // Compatible with the screen: as many device pixels as it shows for the
    // logical size, so the grid's one-pixel lines stay sharp when scaled.
    impl_->ratio = qGuiApp ? std::max<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
    impl_->width = std::max(0, width);
    impl_->height = std::max(0, height);
    impl_->image =
        QImage(impl_->device(impl_->width), impl_->device(impl_->height), QImage::Format_RGB32);
    impl_->image.setDevicePixelRatio(impl_->ratio);
    impl_->image.fill(Qt::black);
}

void SURFACE::release() {
    impl_->image = QImage();
    impl_->width = impl_->height = 0;
}
bool SURFACE::valid() const {
    return !impl_->image.isNull();
}
int SURFACE::width() const {
    return impl_->width;
}
int SURFACE::height() const {
    return impl_->height;
}
double SURFACE::device_pixel_ratio() const {
    return impl_->ratio;
}

void SURFACE::rectangle(int left, int top, int right, int bottom, COLOR brush, COLOR pen) {
    QImage& image = impl_->image;
    if (image.isNull())
        return;
    int l = std::max(left, 0), t = std::max(top, 0);
    int r = std::min(right, impl_->width), b = std::min(bottom, impl_->height);
    if (l >= r || t >= b)
        return;
    QRgb fill = qRgb(brush.r, brush.g, brush.b);
    QRgb edge = qRgb(pen.r, pen.g, pen.b);
    // In device pixels: the outline is one logical pixel wide.
    const IMPL& d = *impl_;
    // Each boundary is rounded by itself, so neighbours meet without gap or overlap. At ratio 1.5
    // a rectangle from 0 to 3 covers device columns 0 to 4: 0 and 1 are the left edge, 2 is
    // filled, 3 and 4 are the right edge, and the next rectangle starts at 5.
    int dl = d.device(l), dt = d.device(t), dr = d.device(r), db = d.device(b);
    int edge_left = d.device(left + 1), edge_right = d.device(right - 1);
    int edge_top = d.device(top + 1), edge_bottom = d.device(bottom - 1);
    // Plain row writes: a full redraw of a large grid is thousands of these.
    for (int y = dt; y < db; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        bool edge_row = y < edge_top || y >= edge_bottom;
        for (int x = dl; x < dr; ++x)
            row[x] = (edge_row || x < edge_left || x >= edge_right) ? edge : fill;
    }
}

COLOR SURFACE::pixel(int x, int y) const {
    const QImage& image = impl_->image;
    if (image.isNull() || x < 0 || y < 0 || x >= impl_->width || y >= impl_->height)
        return {};
    QRgb p = image.pixel(impl_->device(x), impl_->device(y));
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

} // namespace platform

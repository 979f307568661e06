#include "platform/surface.h"

#include <algorithm>

#include "platform/qt_impl.h"

namespace platform {

SURFACE::SURFACE() : impl_(std::make_unique<IMPL>()) {}
SURFACE::SURFACE(int width, int height) : SURFACE() {
    create(width, height);
}
SURFACE::~SURFACE() = default;
SURFACE::SURFACE(SURFACE&&) noexcept = default;
SURFACE& SURFACE::operator=(SURFACE&&) noexcept = default;

void SURFACE::create(int width, int height) {
    impl_->image = QImage(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    impl_->image.fill(Qt::black);
}

void SURFACE::release() {
    impl_->image = QImage();
}
bool SURFACE::valid() const {
    return !impl_->image.isNull();
}
int SURFACE::width() const {
    return impl_->image.width();
}
int SURFACE::height() const {
    return impl_->image.height();
}

void SURFACE::rectangle(int left, int top, int right, int bottom, COLOR brush, COLOR pen) {
    QImage& image = impl_->image;
    if (image.isNull())
        return;
    int l = std::max(left, 0), t = std::max(top, 0);
    int r = std::min(right, image.width()), b = std::min(bottom, image.height());
    if (l >= r || t >= b)
        return;
    QRgb fill = qRgb(brush.r, brush.g, brush.b);
    QRgb edge = qRgb(pen.r, pen.g, pen.b);
    // Plain row writes: a full redraw of a large grid is thousands of these.
    for (int y = t; y < b; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        bool edge_row = y == top || y == bottom - 1;
        for (int x = l; x < r; ++x)
            row[x] = (edge_row || x == left || x == right - 1) ? edge : fill;
    }
}

void SURFACE::draw_art(const PIXEL_ART& art, int x, int y) {
    if (impl_->image.isNull())
        return;
    QPainter painter(&impl_->image);
    painter.drawImage(x, y, art_image(art));
}

COLOR SURFACE::pixel(int x, int y) const {
    const QImage& image = impl_->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return {};
    QRgb p = image.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

} // namespace platform

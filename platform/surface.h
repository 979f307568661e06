#pragma once
// An off-screen drawing surface. Drawing on it shows nothing until it is
// copied to a picture control (DIALOG::show_surface), which happens in one
// piece, so a picture never shows a half-drawn state.

#include <memory>

#include "platform/types.h"

namespace platform {

class SURFACE {
public:
    SURFACE();
    SURFACE(int width, int height); // filled with black
    ~SURFACE();
    SURFACE(const SURFACE&) = delete;
    SURFACE& operator=(const SURFACE&) = delete;
    SURFACE(SURFACE&&) noexcept;
    SURFACE& operator=(SURFACE&&) noexcept;

    // Releases the old pixels and makes a black surface of the new size.
    void create(int width, int height);
    void release();
    bool valid() const;
    // In logical pixels, like every coordinate here.
    int width() const;
    int height() const;
    // Device pixels per logical pixel: the screen's ratio when it was created.
    double device_pixel_ratio() const;

    // Fills the rectangle from (left, top) to (right, bottom), right and
    // bottom excluded, with the brush colour and outlines it one pixel wide
    // with the pen colour. Parts outside the surface are clipped.
    void rectangle(int left, int top, int right, int bottom, COLOR brush, COLOR pen);
    void fill(int left, int top, int right, int bottom, COLOR brush) {
        rectangle(left, top, right, bottom, brush, brush);
    }

    COLOR pixel(int x, int y) const;

    struct IMPL; // the toolkit's side, inside the platform

private:
    friend struct INSIDE;
    std::unique_ptr<IMPL> impl_;
};

} // namespace platform

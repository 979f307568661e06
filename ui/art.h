#pragma once
// The program's own images: icon 128 and the About box picture.

#include "platform/surface.h"
#include "platform/types.h"

namespace art {

// Icon 128: a bit of grid with a wall and Bob, 16 colours.
const platform::PIXEL_ART& icon_small(); // 16 x 16
const platform::PIXEL_ART& icon_large(); // 32 x 32

// Picture 137 of the About box, 150 x 182 pixels.
constexpr int ABOUT_PICTURE_WIDTH = 150;
constexpr int ABOUT_PICTURE_HEIGHT = 182;
void draw_about_picture(platform::SURFACE& surface);

} // namespace art

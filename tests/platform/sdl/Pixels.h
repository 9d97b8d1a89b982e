// Test support: reading one pixel of a frontend image by screen position, as the shot tests compare colours.
#pragma once

#include <cstdint>

#include "platform/sdl/PictureRaster.h"

namespace sdltest {

struct Rgb {
    int r, g, b;
};

inline Rgb At(const plat::RgbaImage& img, float x, float y) {
    const uint8_t* p = img.At(static_cast<int>(x), static_cast<int>(y));
    return {p[0], p[1], p[2]};
}

}  // namespace sdltest

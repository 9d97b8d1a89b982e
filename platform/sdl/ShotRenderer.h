// Draws the world once into an image with SDL's software renderer: no window, no display, no GPU. This is how
// screenshots of a headless run are made; the pictures are exactly those the window shows.
#pragma once

#include <string>

#include "platform/sdl/PictureRaster.h"

namespace eng {
class World;
}
class ContentDatabase;

namespace plat {

class ShotRenderer {
public:
    // The frame at the world's screen size; false with a reason when SDL cannot make the surface.
    static bool Render(const eng::World& world, const ContentDatabase& content, RgbaImage& out, std::string* error);
};

}  // namespace plat

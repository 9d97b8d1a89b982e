// Paints a picture recipe (layered shapes in a unit square, y up) into an RGBA image in the game's inked look:
// a dark line just inside every silhouette and a thinner one where shapes of different colour meet.
// Pure arithmetic, no SDL: the frontend uploads the result as a texture, tests read its pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "game/catalogue/content/ContentDefinitions.h"

namespace plat {

// Straight (not premultiplied) RGBA, 8 bits a channel, row 0 at the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

struct RasterOptions {
    int width = 128;
    int height = 128;
    bool ink = true;      // the outline look
    float inkWidth = 0;   // pixels of the silhouette line; 0 picks one from the size
    int supersample = 2;  // samples per pixel along each axis, for smooth edges
};

class PictureRaster {
public:
    // A recipe with a "grid" layer is an eye flipbook: its other layers form the eye, drawn once per cell with
    // the lid, gaze and mood of that cell (row 0 blinks, row 1 flinches, row 2 glares, row 3 looks around).
    static RgbaImage Paint(const PictureRecipe& recipe, const RasterOptions& options);
    static bool IsFlipbook(const PictureRecipe& recipe, int* columns = nullptr, int* rows = nullptr);
    // Colour of the ink line drawn over a surface of colour `c`: the same hue, much darker.
    static eng::Color InkOver(eng::Color c);
};

}  // namespace plat

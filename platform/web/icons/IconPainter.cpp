// Paints the page's home-screen icons from the game's own pictures: the arcane element's backing with its sign
// over it, at each size the manifest lists. Run once per build by node: icon-painter CONTENT_DIR OUT_DIR
#include <algorithm>
#include <cstdio>
#include <string>

#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sdl/PictureRaster.h"
#include "platform/sdl/PngWriter.h"

namespace {

plat::RgbaImage Paint(const ContentDatabase& content, const std::string& name, int size) {
    const PictureRecipe* recipe = content.PictureRecipeNamed(name);
    if (!recipe) return {};
    plat::RasterOptions options;
    options.width = options.height = size;
    options.supersample = 3;
    return plat::PictureRaster::Paint(*recipe, options);
}

// Lays `top` over `base` (straight alpha), `top` centred and `inset` pixels in from each edge.
void Over(plat::RgbaImage& base, const plat::RgbaImage& top, int inset) {
    for (int y = 0; y < top.height; ++y)
        for (int x = 0; x < top.width; ++x) {
            const uint8_t* s = top.At(x, y);
            uint8_t* d = &base.pixels[(static_cast<size_t>(y + inset) * static_cast<size_t>(base.width) +
                                       static_cast<size_t>(x + inset)) *
                                      4];
            const float a = s[3] / 255.0f, da = d[3] / 255.0f, out = a + da * (1 - a);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(out > 0 ? (s[c] * a + d[c] * da * (1 - a)) / out : 0);
            d[3] = static_cast<uint8_t>(out * 255.0f + 0.5f);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon-painter CONTENT_DIR OUT_DIR\n");
        return 2;
    }
    ContentDatabase content;
    content.Load(argv[1]);
    for (int size : {192, 512}) {
        plat::RgbaImage icon = Paint(content, "element_bg_arcane", size);
        const int inset = size / 6;
        const plat::RgbaImage sign = Paint(content, "element_icon_arcane", size - 2 * inset);
        if (icon.pixels.empty() || sign.pixels.empty()) {
            std::fprintf(stderr, "icon-painter: the content in %s lacks the arcane element's pictures\n", argv[1]);
            return 1;
        }
        Over(icon, sign, inset);
        // A home screen shows the icon on its own backdrop: the corners are filled with the page's colour.
        for (size_t i = 0; i < icon.pixels.size(); i += 4) {
            const float a = icon.pixels[i + 3] / 255.0f;
            const uint8_t back[3] = {15, 12, 23};
            for (int c = 0; c < 3; ++c)
                icon.pixels[i + c] = static_cast<uint8_t>(icon.pixels[i + c] * a + back[c] * (1 - a));
            icon.pixels[i + 3] = 255;
        }
        std::string error;
        const std::string path = std::string(argv[2]) + "/icon-" + std::to_string(size) + ".png";
        if (!plat::PngWriter::Write(path, icon, &error)) {
            std::fprintf(stderr, "icon-painter: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

#include "platform/sdl/PictureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sdl/PictureRaster.h"

namespace plat {

PictureCache::~PictureCache() {
    for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
}

int PictureCache::SizeFor(float pixels) {
    int size = kMinSize;
    while (size < kMaxSize && static_cast<float>(size) < pixels) size *= 2;
    return size;
}

const PictureRecipe* PictureCache::Recipe(const std::string& name) const { return content_.PictureRecipeNamed(name); }

SDL_Texture* PictureCache::Get(const std::string& name, float pixels, Style style) {
    const int size = SizeFor(pixels);
    const auto key = std::make_tuple(name, size, style);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    const PictureRecipe* recipe = Recipe(name);
    if (!recipe) {
        if (missing_.insert(name).second) eng::LogWarning("frontend: no picture named \"" + name + "\"; not drawn");
        return nullptr;
    }
    RasterOptions options;
    options.width = options.height = size;
    options.ink = style == Style::Inked;
    PictureRecipe white;
    if (style == Style::Silhouette) {
        white = *recipe;
        // The flash covers the body alone: no shading, rim, fog or shadow of the picture may show through it.
        for (PictureShape& s : white.shapes) {
            s.colour = {1, 1, 1, s.additive ? 0.0f : s.colour.a};
            s.gradient.kind = PictureGradient::Kind::None;
            s.tones.on = false;
        }
        white.rim = {};
        white.fog = {};
        white.dropShadow = {};
        recipe = &white;
    }
    options.supersample = size <= 128 ? 3 : 2;
    const RgbaImage image = PictureRaster::Paint(*recipe, options);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!texture) {
        eng::LogWarning(std::string("frontend: cannot make a texture for \"") + name + "\": " + SDL_GetError());
        textures_[key] = nullptr;
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), size * 4);
    bool opaque = true;
    for (size_t i = 3; i < image.pixels.size() && opaque; i += 4) opaque = image.pixels[i] == 255;
    if (opaque) opaque_.insert(texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_[key] = texture;
    return texture;
}

}  // namespace plat

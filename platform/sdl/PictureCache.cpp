/*
 * Paints recipes into SDL textures on demand and keeps the results by name, size and look. Both
 * getters round the wanted size with SizeFor, search their own map and paint on a miss. Get makes
 * textures for ordinary blending, while GetTinted makes additive ones from an untinted painting
 * shared by all tints. A texture SDL couldn't create is stored as null, so it isn't tried again
 * each frame.
 */
#include "platform/sdl/PictureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sdl/PictureRaster.h"

namespace plat {

// Must run while the renderer still exists, because SDL destroys a renderer's textures along with
// it.
PictureCache::~PictureCache() {
    for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
    for (auto& [key, texture] : tinted_) SDL_DestroyTexture(texture);
}

SDL_Texture* PictureCache::GetTinted(const std::string& name, float pixels, eng::Color tint) {
    // Sixteen steps a channel: no eye tells a spark's fade from one step to the next, and the few hundred
    // textures this keeps are small.
    auto step = [](float v) { return std::clamp(static_cast<int>(std::lround(eng::Clamp01(v) * 15.0f)), 0, 15); };
    const int size = SizeFor(pixels);
    // Four bits a channel, packed into one number: opaque white is 65535, and 0.5 becomes step 8,
    // drawn as 8 / 15 = 0.53.
    const int code = step(tint.r) << 12 | step(tint.g) << 8 | step(tint.b) << 4 | step(tint.a);
    const auto key = std::make_tuple(name, size, code);
    if (auto it = tinted_.find(key); it != tinted_.end()) return it->second;
    const PictureRecipe* recipe = Recipe(name);
    if (!recipe) return Get(name, pixels, Style::Plain);  // logs the missing name once
    // One painting per name and size serves all tints, so a new tint costs a multiplication per
    // byte instead of another rasterising.
    auto& plain = plainImages_[{name, size}];
    if (plain.pixels.empty()) {
        RasterOptions options;
        options.width = options.height = size;
        options.ink = false;
        options.supersample = size <= 128 ? 3 : 2;
        plain = PictureRaster::Paint(*recipe, options);
    }
    std::vector<uint8_t> pixelsOut = plain.pixels;
    const float k[4] = {static_cast<float>(code >> 12 & 15) / 15.0f, static_cast<float>(code >> 8 & 15) / 15.0f,
                        static_cast<float>(code >> 4 & 15) / 15.0f, static_cast<float>(code & 15) / 15.0f};
    for (size_t i = 0; i < pixelsOut.size(); ++i)
        pixelsOut[i] = static_cast<uint8_t>(std::lround(static_cast<float>(pixelsOut[i]) * k[i % 4]));
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size, size);
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, pixelsOut.data(), size * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    tinted_[key] = texture;
    return texture;
}

int PictureCache::SizeFor(float pixels) {
    // A request for 100 gives 128 and one for 600 stops at 512; zero, a negative or a not-a-number
    // gives 32.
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
    // Declared outside the branch because recipe may point to it until Paint has run.
    PictureRecipe white;
    if (style == Style::Silhouette) {
        white = *recipe;
        // The flash covers the body alone: no shading, rim, fog or shadow of the picture may show through it.
        for (PictureShape& s : white.shapes) {
            // Additive shapes get alpha 0, since their light would otherwise widen the white shape
            // beyond the body.
            s.colour = {1, 1, 1, s.additive ? 0.0f : s.colour.a};
            s.gradient.kind = PictureGradient::Kind::None;
            s.tones.on = false;
        }
        white.rim = {};
        white.fog = {};
        white.dropShadow = {};
        recipe = &white;
    }
    // Small pictures get nine samples a pixel and larger ones four, which bounds the work: 512
    // across means 1024 samples a side.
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
    // Alpha is the fourth byte of each pixel; the scan ends at the first one that isn't 255.
    for (size_t i = 3; i < image.pixels.size() && opaque; i += 4) opaque = image.pixels[i] == 255;
    if (opaque) opaque_.insert(texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures_[key] = texture;
    return texture;
}

}  // namespace plat

/*
 * Draws one frame into a memory surface through the same SceneRenderer the window uses, then
 * copies the pixels out.
 */
#include "platform/sdl/ShotRenderer.h"

#include <SDL.h>

#include "engine/World.h"
#include "platform/sdl/SceneRenderer.h"

namespace plat {

bool ShotRenderer::Render(const eng::World& world, const ContentDatabase& content, RgbaImage& out, std::string* error) {
    const int w = world.input.screenWidth, h = world.input.screenHeight;
    // The upper limit also bounds memory: 8192 x 8192 at 4 bytes a pixel is already 256 MiB, for
    // the surface and again for the image.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        if (error) *error = "the screen size " + std::to_string(w) + "x" + std::to_string(h) + " cannot be drawn";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        if (error) *error = std::string("no software renderer: ") + SDL_GetError();
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    bool ok = true;
    {
        // Scoped so that the scene is destroyed before the renderer it was given.
        SceneRenderer scene(renderer, content);
        scene.Render(world);
        out.width = w;
        out.height = h;
        out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        // If this fails, `out` keeps its size but holds plain black, and the result is false.
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) != 0) {
            if (error) *error = std::string("cannot read the frame back: ") + SDL_GetError();
            ok = false;
        }
    }
    // The frame is opaque: the surface's alpha is whatever blending left there.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace plat

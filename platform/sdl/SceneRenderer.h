// Draws one frame of the world with an SDL renderer, after the world has stepped: the sky, what the main camera
// sees (pictures, particles, trace lines, glows) far to near, then every canvas on top. Never changes the
// world. The same code draws into a window and, through SDL's software renderer, into a screenshot surface.
// The profile's outline effect is laid over the camera's picture, under the interface.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
struct PictureRecipe;
class ContentDatabase;

namespace eng {
class Camera;
class World;
struct Rect;
}  // namespace eng

namespace plat {

class OutlineShader;
class PictureCache;
class TextPainter;
struct ViewItem;
struct UiItem;

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, const ContentDatabase& content);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the renderer's target, which must be `world.input` screen-sized; the caller presents it.
    void Render(const eng::World& world);

private:
    void DrawSky(const eng::World& world, eng::Color fallback);
    void DrawPicture(const ViewItem& item);
    void DrawLiquid(const ViewItem& item, float pixels);
    void DrawOutline(const eng::World& world, const eng::Camera& camera, eng::Vec2 shake);
    void DrawParticle(const ViewItem& item, bool glow);
    void DrawLine(const ViewItem& item);
    void DrawShadow(const ViewItem& item);
    void DrawHalo(const PictureRecipe& recipe, eng::Vec2 centre, float half, float alpha);
    void DrawMotes(const eng::World& world);
    void DrawDissolve(const PictureRecipe& recipe, const eng::Rect& box, float k);
    float Flicker(float seed) const;
    void DrawVignette();
    void DrawInterface(const eng::World& world);
    void DrawImage(const UiItem& item);
    void DrawBar(const UiItem& item);
    // The text's size with the player's text scale; a caption that fits its rect on one line at its own size
    // shrinks back (never below that size) rather than run out of its button.
    float FittedFontPx(const UiItem& item);

    // Geometry helpers on the SDL renderer.
    void Fill(const std::vector<eng::Vec2>& polygon, eng::Color colour, bool additive = false);
    bool DrawBands(const ViewItem& item, SDL_Texture* texture, eng::Color colour);
    SDL_Texture* MakeTexture(int w, int h, const std::function<void(int, int, uint8_t*)>& texel);
    SDL_Texture* Falloff(eng::Color tint, bool additive);
    void CopyClipped(SDL_Texture* texture, SDL_FRect src, SDL_FRect dst, bool flip);
    bool FillSpans(const std::vector<eng::Vec2>& polygon, eng::Color colour, bool additive);
    void FillConcave(const std::vector<eng::Vec2>& outline, eng::Color colour);
    void FillRadial(eng::Vec2 centre, float radius, eng::Color inner, eng::Color outer, bool additive);
    void Ring(const std::vector<eng::Vec2>& outer, const std::vector<eng::Vec2>& inner, eng::Color colour);
    void Triangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

    static constexpr int kFalloffSize = 64;            // texels across the halo's falloff
    static constexpr int kSkyRows = 256;               // rows of the sky's gradient strip
    static constexpr float kBandPixels = 1;            // the height of a band of a large level picture
    static constexpr float kBandedArea = 20000;        // pixels of screen a picture covers before it is drawn in bands
    static constexpr float kLeastHaloRadius = 16;      // a spark smaller than this shows no halo of its own
    static constexpr float kLeastSpriteRadius = 2.5f;  // a spark smaller than this is drawn as a dot
    static constexpr float kGlowReach = 1.8f;          // a glow's halo, times its radius

    SDL_Renderer* renderer_;
    const ContentDatabase& content_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<TextPainter> text_;
    std::unique_ptr<OutlineShader> outline_;
    float bloom_ = 1;                       // the scene's bloom intensity this frame
    std::map<int, SDL_Texture*> falloffs_;  // discs fading to nothing at their rims, by tint
    SDL_Texture* vignette_ = nullptr;       // the darkening towards the edges, for the screen's size
    int vignetteW_ = 0, vignetteH_ = 0;
    SDL_Texture* sky_ = nullptr;  // the sky's gradient, for the sky and height in skyKey_
    std::string skyKey_;
    std::vector<SDL_FRect> spans_;  // the rows of the outline being filled, kept between fills
    float time_ = 0;                // the game's time this frame: what flickers and drifts follows it
    int width_ = 0;
    int height_ = 0;
};

}  // namespace plat

// Draws our own advertising service's card over the finished frame: a dark cover, a warm card with the house
// product's picture, its name and line, the countdown, and the card's one control (skip, close, or the wait
// before them) where the service put its button. Draws nothing while no advertisement is shown.
#pragma once

#include <vector>

#include "engine/Math.h"

struct SDL_Renderer;
namespace eng {
class World;
struct Rect;
}  // namespace eng
namespace svc {
class LocalAdvertising;
struct AdCard;
}  // namespace svc

namespace plat {

class PictureCache;
class TextPainter;

class AdCardPainter {
public:
    AdCardPainter(SDL_Renderer* renderer, PictureCache& pictures, TextPainter& text)
        : renderer_(renderer), pictures_(pictures), text_(text) {}

    void Draw(const eng::World& world);

private:
    void DrawCard(const svc::AdCard& card, float time);
    void DrawCountdown(const svc::AdCard& card);
    void DrawControl(const svc::LocalAdvertising& ads, const svc::AdCard& card);
    // Shapes in pixels from the top-left.
    void Gradient(const eng::Rect& r, eng::Color top, eng::Color bottom);
    void RoundedRect(const eng::Rect& r, float radius, eng::Color top, eng::Color bottom);
    void Disc(eng::Vec2 centre, float radius, eng::Color inner, eng::Color outer);
    void Arc(eng::Vec2 centre, float radius, float thickness, float share, eng::Color colour);
    void Triangles(const std::vector<eng::Vec2>& points, const std::vector<eng::Color>& colours,
                   const std::vector<int>& indices);

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    TextPainter& text_;
    float width_ = 0;
    float height_ = 0;
};

}  // namespace plat

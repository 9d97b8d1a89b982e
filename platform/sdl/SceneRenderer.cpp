#include "platform/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/Camera.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/fx/PostProcessOutline.h"
#include "game/fx/PostProcessOutlineRenderer.h"
#include "platform/sdl/AdCardPainter.h"
#include "platform/sdl/LiquidShader.h"
#include "platform/sdl/OutlineShader.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/PictureRaster.h"
#include "platform/sdl/SceneView.h"
#include "platform/sdl/SdlColour.h"
#include "platform/sdl/TextPainter.h"
#include "platform/sdl/UiView.h"

namespace plat {

namespace {

SDL_Vertex Vertex(eng::Vec2 p, eng::Color c, float u = 0, float v = 0) {
    return SDL_Vertex{SDL_FPoint{p.x, p.y}, ToSdl(c), SDL_FPoint{u, v}};
}

eng::Color Mix(eng::Color a, eng::Color b, float t) { return eng::Color::Lerp(a, b, t); }

// Without a count the number of points grows with the radius: 5 gives the minimum of 10, 30 gives
// 24, and 60 or more gives 48. A radius that is not a number fails the comparison and takes 48, so
// it never reaches the cast to int.
std::vector<eng::Vec2> Circle(eng::Vec2 c, float r, int segments = 0) {
    // Compared as floats first: a picture's radius may be any size, even not a number.
    if (segments <= 0) segments = r * 0.8f < 48.0f ? std::max(10, static_cast<int>(std::max(r * 0.8f, 0.0f))) : 48;
    std::vector<eng::Vec2> pts;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * eng::kPi * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// A radius of 10 gives 5 steps; below 6 it stays at 2 and from 16 up at 8.
int CornerSteps(float radius) { return std::clamp(static_cast<int>(radius / 2), 2, 8); }

// Corner arcs of `steps` segments each; a ring pairs an outer and an inner outline with the same step count.
std::vector<eng::Vec2> RoundedRect(const eng::Rect& r, float radius, int steps = -1) {
    // Beyond half the shorter side the corner arcs would overlap.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (steps < 0) {
        // Four points are enough for a sharp corner, but not when the caller fixed the step count:
        // Frame needs both outlines to have the same number of points even if the inner radius is
        // 0.
        if (radius < 0.5f)
            return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        steps = CornerSteps(radius);
    }
    const eng::Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                                  {r.x + r.width - radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + radius}};
    // With y down, -90 points up. The corners run top right, bottom right, bottom left, top left,
    // and each arc starts at the angle where the previous one stopped, so the outline goes
    // clockwise on screen with 4 * (steps + 1) points.
    const float start[4] = {-90, 0, 90, 180};
    std::vector<eng::Vec2> pts;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= steps; ++i) {
            const float a = (start[k] + 90.0f * static_cast<float>(i) / static_cast<float>(steps)) * eng::kDeg2Rad;
            pts.push_back({centres[k].x + radius * std::cos(a), centres[k].y + radius * std::sin(a)});
        }
    return pts;
}

// A frame of width `ink` just inside a rounded rect, as the outer and inner outlines of one ring.
std::pair<std::vector<eng::Vec2>, std::vector<eng::Vec2>> Frame(const eng::Rect& r, float radius, float ink) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    // Taken from the outer radius and used for both outlines, since Ring draws nothing when their
    // point counts differ.
    const int steps = CornerSteps(radius);
    // Half the shorter side at most, so that the inner rect cannot get a negative size.
    ink = std::min(ink, std::min(r.width, r.height) * 0.5f);
    const eng::Rect in{r.x + ink, r.y + ink, r.width - 2 * ink, r.height - 2 * ink};
    // Reducing the radius by the ink keeps both arcs on the same centres and the line evenly
    // thick: radius 10 with ink 3 gives an inner radius of 7.
    return {RoundedRect(r, radius, steps), RoundedRect(in, std::max(0.0f, radius - ink), steps)};
}

// The part of a rect a radial fill shows: a fan from the centre swept from the fill origin.
std::vector<eng::Vec2> RadialFan(const eng::Rect& r, int origin, bool clockwise, float amount) {
    const eng::Vec2 c = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Screen y runs down: bottom is +90 degrees, right 0, top -90, left 180; clockwise on screen adds degrees.
    const float startAngles[4] = {90, 0, -90, 180};
    const float start = startAngles[std::clamp(origin, 0, 3)];
    // From the bottom, clockwise, an amount of 0.25 sweeps from 90 to 180 degrees, which is the
    // lower left quarter.
    const float sweep = 360.0f * eng::Clamp01(amount) * (clockwise ? 1.0f : -1.0f);
    // Goes out from the centre until the first side is met. A direction parallel to one pair of
    // sides gets a huge distance to it, so the other pair decides.
    auto edge = [&](float deg) {
        const float a = deg * eng::kDeg2Rad, dx = std::cos(a), dy = std::sin(a);
        const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f;
        const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f;
        const float t = std::min(tx, ty);
        return eng::Vec2{c.x + dx * t, c.y + dy * t};
    };
    std::vector<float> angles;
    // About one step for every 6 degrees: a quarter turn gets 15.
    const int steps = std::max(2, static_cast<int>(std::fabs(sweep) / 6.0f));
    for (int i = 0; i <= steps; ++i)
        angles.push_back(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
    // The rect's corners must be hit exactly, or the fan would cut them off.
    const float corner = std::atan2(hh, hw) * eng::kRad2Deg;
    for (float k : {corner, 180 - corner, 180 + corner, 360 - corner})
        for (float wrap : {-360.0f, 0.0f, 360.0f}) {
            const float a = k + wrap;
            const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
            if (a > lo && a < hi) angles.push_back(a);
        }
    // The corners were appended after the even steps, so the angles are put back in sweep order;
    // otherwise the fan's triangles would overlap.
    std::sort(angles.begin(), angles.end());
    if (!clockwise) std::reverse(angles.begin(), angles.end());
    // The centre comes first because the callers fan their triangles from point 0. That keeps the
    // shape right past half a turn, where it is no longer convex.
    std::vector<eng::Vec2> pts{c};
    for (float a : angles) pts.push_back(edge(a));
    return pts;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const ContentDatabase& content)
    : renderer_(renderer),
      content_(content),
      pictures_(std::make_unique<PictureCache>(renderer, content)),
      text_(std::make_unique<TextPainter>(renderer)),
      outline_(std::make_unique<OutlineShader>(content)) {}

SceneRenderer::~SceneRenderer() {
    for (SDL_Texture* t : {vignette_, sky_})
        if (t) SDL_DestroyTexture(t);
    for (auto& [code, t] : falloffs_)
        if (t) SDL_DestroyTexture(t);
}

// A texture of `w` x `h` straight RGBA pixels, filled by `texel(x, y, rgba)`; null when SDL cannot make one.
SDL_Texture* SceneRenderer::MakeTexture(int w, int h, const std::function<void(int, int, uint8_t*)>& texel) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texel(x, y, &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Copies the part `src` (in texels) of a texture to `dst`, both cut to the part of `dst` on the screen: the
// software renderer makes a temporary surface of the whole stretch for a copy that reaches past the screen's
// edge, which costs more than the copy itself.
void SceneRenderer::CopyClipped(SDL_Texture* texture, SDL_FRect src, SDL_FRect dst, bool flip) {
    if (!(dst.w > 0) || !(dst.h > 0) || !(src.w > 0) || !(src.h > 0)) return;
    const float sx = src.w / dst.w, sy = src.h / dst.h;
    const float x0 = std::max(0.0f, dst.x), x1 = std::min(static_cast<float>(width_), dst.x + dst.w);
    const float y0 = std::max(0.0f, dst.y), y1 = std::min(static_cast<float>(height_), dst.y + dst.h);
    if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) return;
    // A flipped copy takes its texels from the other end of the row.
    const float cutLeft = flip ? dst.x + dst.w - x1 : x0 - dst.x;
    const float cutTop = y0 - dst.y;
    const SDL_Rect from{static_cast<int>(std::floor(src.x + cutLeft * sx)),
                        static_cast<int>(std::floor(src.y + cutTop * sy)),
                        std::max(1, static_cast<int>(std::lround((x1 - x0) * sx))),
                        std::max(1, static_cast<int>(std::lround((y1 - y0) * sy)))};
    const SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderCopyExF(renderer_, texture, &from, &to, 0, nullptr, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// The falloff disc in the colour and strength asked, kept in sixteen steps a channel: a copy that needs no
// tinting is several times cheaper in the software renderer, and halos come in few colours.
SDL_Texture* SceneRenderer::Falloff(eng::Color tint, bool additive) {
    auto step = [](float v) { return std::clamp(static_cast<int>(std::lround(eng::Clamp01(v) * 15.0f)), 0, 15); };
    const int code =
        (additive ? 1 << 16 : 0) | step(tint.r) << 12 | step(tint.g) << 8 | step(tint.b) << 4 | step(tint.a);
    if (auto it = falloffs_.find(code); it != falloffs_.end()) return it->second;
    const float k[4] = {static_cast<float>(code >> 12 & 15) / 15.0f, static_cast<float>(code >> 8 & 15) / 15.0f,
                        static_cast<float>(code >> 4 & 15) / 15.0f, static_cast<float>(code & 15) / 15.0f};
    SDL_Texture* t = MakeTexture(kFalloffSize, kFalloffSize, [&](int x, int y, uint8_t* px) {
        const float h = static_cast<float>(kFalloffSize) * 0.5f;
        const float dx = (static_cast<float>(x) + 0.5f - h) / h, dy = (static_cast<float>(y) + 0.5f - h) / h;
        const float a = eng::Clamp01(1 - std::sqrt(dx * dx + dy * dy)) * k[3];
        // Added light carries its strength in its colour; blended light in its alpha.
        for (int c = 0; c < 3; ++c) px[c] = ColourByte(additive ? k[c] * a : k[c]);
        px[3] = ColourByte(additive ? 1.0f : a);
    });
    if (t) SDL_SetTextureBlendMode(t, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    falloffs_[code] = t;
    return t;
}

// With a texture, SDL blends by the texture's own mode; without one, the renderer's draw blend
// mode applies. That is why the untextured helpers set the renderer's mode before calling this.
void SceneRenderer::Triangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                              const std::vector<int>& indices) {
    if (vertices.empty()) return;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

void SceneRenderer::Fill(const std::vector<eng::Vec2>& polygon, eng::Color colour, bool additive) {
    if (polygon.size() < 3 || colour.a <= 0) return;
    if (FillSpans(polygon, colour, additive)) return;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (const eng::Vec2& p : polygon) v.push_back(Vertex(p, colour));
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    SDL_SetRenderDrawBlendMode(renderer_, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    Triangles(nullptr, v, idx);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// A convex outline of one colour as one row of pixels after another: the software renderer fills rows many
// times faster than triangles. Each row covers the pixels whose centres lie inside, as the triangles would.
// False for an outline that is not convex (or not finite), which the triangles then draw.
bool SceneRenderer::FillSpans(const std::vector<eng::Vec2>& polygon, eng::Color colour, bool additive) {
    const size_t n = polygon.size();
    float top = polygon[0].y, bottom = polygon[0].y;
    float turn = 0;
    for (size_t i = 0; i < n; ++i) {
        const eng::Vec2 a = polygon[i], b = polygon[(i + 1) % n], c = polygon[(i + 2) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(cross) > 1e-3f) {
            if (turn != 0 && (cross > 0) != (turn > 0)) return false;
            turn = cross;
        }
        top = std::min(top, a.y);
        bottom = std::max(bottom, a.y);
    }
    // Clamped before the conversion: a point near the camera's plane projects far past any int.
    top = std::clamp(top, -1.0f, static_cast<float>(height_));
    bottom = std::clamp(bottom, -1.0f, static_cast<float>(height_));
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::floor(bottom - 0.5f)));
    if (y1 < y0) return true;
    spans_.clear();
    for (int y = y0; y <= y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        float left = 1e30f, right = -1e30f;
        for (size_t i = 0; i < n; ++i) {
            const eng::Vec2 a = polygon[i], b = polygon[(i + 1) % n];
            if ((a.y > cy) == (b.y > cy)) continue;
            const float x = a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        const float x0 = std::max(0.0f, std::ceil(left - 0.5f)),
                    x1 = std::min(static_cast<float>(width_), std::floor(right - 0.5f) + 1);
        if (x1 > x0) spans_.push_back(SDL_FRect{x0, static_cast<float>(y), x1 - x0, 1});
    }
    SDL_SetRenderDrawBlendMode(renderer_, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ColourByte(colour.r), ColourByte(colour.g), ColourByte(colour.b),
                           ColourByte(colour.a));
    if (!spans_.empty()) SDL_RenderFillRectsF(renderer_, spans_.data(), static_cast<int>(spans_.size()));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// A horizon: the outline's points between its first and last run left to right along its top; it is filled
// down to the lowest point in strips, which holds for any ridge line, where a fan from one corner would not.
void SceneRenderer::FillConcave(const std::vector<eng::Vec2>& outline, eng::Color colour) {
    if (outline.size() < 3 || colour.a <= 0) return;
    float bottom = outline.front().y;
    for (const eng::Vec2& p : outline) bottom = std::max(bottom, p.y);
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (size_t i = 1; i + 2 < outline.size(); ++i) {
        const eng::Vec2 a = outline[i], b = outline[i + 1];
        const int q = static_cast<int>(v.size());
        for (eng::Vec2 p : {a, b, eng::Vec2{b.x, bottom}, eng::Vec2{a.x, bottom}}) v.push_back(Vertex(p, colour));
        idx.insert(idx.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    }
    Triangles(nullptr, v, idx);
}

void SceneRenderer::FillRadial(eng::Vec2 centre, float radius, eng::Color inner, eng::Color outer, bool additive) {
    if (!(radius > 0)) return;
    // Halos fade one colour out to nothing: a copy of the falloff texture draws that many times faster than a
    // fan of shaded triangles does in the software renderer, and looks the same.
    const bool fades =
        std::fabs(inner.r - outer.r) + std::fabs(inner.g - outer.g) + std::fabs(inner.b - outer.b) < 0.02f &&
        outer.a <= 0.001f;
    if (fades) {
        if (inner.a <= 0.002f) return;
        if (SDL_Texture* falloff = Falloff(inner, additive)) {
            int tw = 0, th = 0;
            SDL_QueryTexture(falloff, nullptr, nullptr, &tw, &th);
            CopyClipped(falloff, {0, 0, static_cast<float>(tw), static_cast<float>(th)},
                        {centre.x - radius, centre.y - radius, radius * 2, radius * 2}, false);
            return;
        }
    }
    const std::vector<eng::Vec2> rim = Circle(centre, radius, 28);
    std::vector<SDL_Vertex> v{Vertex(centre, inner)};
    std::vector<int> idx;
    for (const eng::Vec2& p : rim) v.push_back(Vertex(p, outer));
    const int n = static_cast<int>(rim.size());
    for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    SDL_SetRenderDrawBlendMode(renderer_, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    Triangles(nullptr, v, idx);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Point i of one outline is joined to point i of the other, so both need the same count and the
// same starting corner.
void SceneRenderer::Ring(const std::vector<eng::Vec2>& outer, const std::vector<eng::Vec2>& inner, eng::Color colour) {
    if (outer.size() != inner.size() || outer.size() < 3 || colour.a <= 0) return;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    const int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) {
        v.push_back(Vertex(outer[static_cast<size_t>(i)], colour));
        v.push_back(Vertex(inner[static_cast<size_t>(i)], colour));
    }
    for (int i = 0; i < n; ++i) {
        // Outer points sit at even indices and inner ones at odd. With 24 pairs the last quad
        // joins 46 and 47 back to 0 and 1.
        const int a = 2 * i, b = 2 * ((i + 1) % n);
        idx.insert(idx.end(), {a, b, a + 1, b, b + 1, a + 1});
    }
    Triangles(nullptr, v, idx);
}

void SceneRenderer::Render(const eng::World& world) {
    width_ = world.input.screenWidth;
    height_ = world.input.screenHeight;
    time_ = world.time.time;
    // Bloom scales every halo; without it the scene has the plain look.
    const eng::PostProcessProfile* post = world.renderSettings.postProcess.get();
    bloom_ = post && post->bloom ? std::clamp(post->bloom->intensity, 0.0f, 4.0f) : 1.0f;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const eng::Camera* camera = nullptr;
    std::vector<eng::Camera*> cameras;
    world.FindAll<eng::Camera>(cameras);
    for (const eng::Camera* c : cameras)
        if (c->enabled() && c->isMain && (!camera || c->depth > camera->depth)) camera = c;
    const eng::Color background = camera ? camera->backgroundColor : eng::Color{0.06f, 0.05f, 0.09f, 1};
    SDL_SetRenderDrawColor(renderer_, ColourByte(background.r), ColourByte(background.g), ColourByte(background.b),
                           255);
    SDL_RenderClear(renderer_);
    DrawSky(world, background);
    if (camera) {
        const eng::Vec2 shake = SceneView::Shake(camera->noiseAmplitude, world.time.time, height_);
        for (const ViewItem& item : SceneView::Collect(world, *camera, shake)) {
            switch (item.kind) {
                case ViewItem::Kind::Picture:
                    DrawPicture(item);
                    break;
                case ViewItem::Kind::Particle:
                    DrawParticle(item, false);
                    break;
                case ViewItem::Kind::Glow:
                    DrawParticle(item, true);
                    break;
                case ViewItem::Kind::Line:
                    DrawLine(item);
                    break;
                case ViewItem::Kind::Shadow:
                    DrawShadow(item);
                    break;
            }
        }
        DrawMotes(world);
        DrawOutline(world, *camera, shake);
        DrawVignette();
    }
    DrawInterface(world);
    AdCardPainter(renderer_, *pictures_, *text_).Draw(world);  // an advertisement lies over everything
    text_->EndFrame();
}

// A sky recipe's full-width bands become a smooth vertical gradient; its other shapes (moons) glow on top.
void SceneRenderer::DrawSky(const eng::World& world, eng::Color fallback) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const PictureRecipe* recipe = pictures_->Recipe(world.renderSettings.skybox.name);
    struct Stop {
        float y;
        eng::Color c;
    };
    std::vector<Stop> stops;
    if (recipe) {
        for (const PictureShape& s : recipe->shapes)
            if (s.kind == "rect" && s.params.size() >= 4 && s.params[0] <= 0.01f && s.params[2] >= 0.99f)
                stops.push_back({(1.0f - (s.params[1] + s.params[3] * 0.5f)) * h, s.colour});
    }
    if (stops.empty()) {
        stops.push_back({0, Mix(fallback, eng::Color::White(), 0.06f)});
        stops.push_back({h, Mix(fallback, eng::Color::Black(), 0.35f)});
    }
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.y < b.y; });
    stops.insert(stops.begin(), {0, stops.front().c});
    stops.push_back({h, stops.back().c});
    // The gradient is painted once per sky and screen height into a strip, then stretched over the screen.
    const std::string key = world.renderSettings.skybox.name + "@" + std::to_string(height_) + "/" +
                            std::to_string(fallback.r) + std::to_string(fallback.g) + std::to_string(fallback.b);
    if (!sky_ || key != skyKey_) {
        if (sky_) SDL_DestroyTexture(sky_);
        skyKey_ = key;
        sky_ = MakeTexture(2, kSkyRows, [&](int, int y, uint8_t* px) {
            const float at = (static_cast<float>(y) + 0.5f) / static_cast<float>(kSkyRows) * h;
            size_t i = 1;
            while (i + 1 < stops.size() && stops[i].y < at) ++i;
            const Stop &a = stops[i - 1], &b = stops[i];
            const float t = b.y > a.y ? eng::Clamp01((at - a.y) / (b.y - a.y)) : 0.0f;
            const eng::Color c = Mix(a.c, b.c, t);
            px[0] = ColourByte(c.r);
            px[1] = ColourByte(c.g);
            px[2] = ColourByte(c.b);
            px[3] = 255;
        });
        if (sky_) SDL_SetTextureBlendMode(sky_, SDL_BLENDMODE_NONE);
    }
    if (sky_) {
        const SDL_FRect all{0, 0, w, h};
        SDL_RenderCopyF(renderer_, sky_, nullptr, &all);
    }
    if (!recipe) return;
    for (const PictureShape& s : recipe->shapes) {
        if (s.kind == "poly" && s.params.size() >= 6) {  // hills and horizons, in order over the bands
            std::vector<eng::Vec2> outline;
            for (size_t i = 0; i + 1 < s.params.size(); i += 2)
                outline.push_back({s.params[i] * w, (1 - s.params[i + 1]) * h});
            FillConcave(outline, s.colour);
        }
    }
    for (const PictureShape& s : recipe->shapes)
        if (s.kind == "circle" && s.params.size() >= 3) {
            const eng::Vec2 c{s.params[0] * w, (1 - s.params[1]) * h};
            const float r = s.params[2] * w;
            FillRadial(c, r * 4, s.colour.WithAlpha(0.18f), s.colour.WithAlpha(0), true);
            Fill(Circle(c, r), s.colour.WithAlpha(0.9f));
        }
}

void SceneRenderer::DrawPicture(const ViewItem& item) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const eng::Vec3& p : item.grid) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const float shown =
        std::max(0.05f, std::min(std::fabs(item.uv[2] - item.uv[0]), std::fabs(item.uv[3] - item.uv[1])));
    const float pixels = std::min(4096.0f, std::max(x1 - x0, y1 - y0) / shown);
    SDL_Texture* texture = pictures_->Get(item.look, pixels, PictureCache::Style::Inked);
    if (!texture) return;
    const int n = item.n;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    eng::Color c = item.colour;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const eng::Vec3& p = item.grid[static_cast<size_t>(j * (n + 1) + i)];
            const float fu = static_cast<float>(i) / static_cast<float>(n),
                        fv = static_cast<float>(j) / static_cast<float>(n);
            const float u = item.uv[0] + (item.uv[2] - item.uv[0]) * fu;
            const float vv = item.uv[1] + (item.uv[3] - item.uv[1]) * fv;
            v.push_back(Vertex({p.x, p.y}, c, u, 1.0f - vv));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, d = a + n + 1, e = d + 1;
            // Cells reaching behind the camera would fold over the screen.
            bool behind = false;
            for (int k : {a, b, d, e}) behind = behind || item.grid[static_cast<size_t>(k)].z <= 0.05f;
            if (!behind) idx.insert(idx.end(), {a, b, e, a, e, d});
        }
    if (item.liquid) DrawLiquid(item, pixels);
    const bool banded = !item.liquid && (x1 - x0) * (y1 - y0) > kBandedArea && DrawBands(item, texture, c);
    if (!banded) Triangles(texture, v, idx);
    const PictureRecipe* recipe = pictures_->Recipe(item.look);
    if (recipe && recipe->halo.colour.a > 0)
        DrawHalo(*recipe, {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, std::max(x1 - x0, y1 - y0) * 0.5f, item.colour.a);
    if (item.dissolve > 0 && recipe) DrawDissolve(*recipe, {x0, y0, x1 - x0, y1 - y0}, item.dissolve);
    if (item.flash > 0.01f) {
        if (SDL_Texture* white = pictures_->Get(item.look, pixels, PictureCache::Style::Silhouette)) {
            for (SDL_Vertex& vx : v) vx.color = ToSdl({1, 1, 1, item.flash * 0.8f * item.colour.a});
            Triangles(white, v, idx);
        }
    }
}

// A picture whose rows of grid points each lie level on the screen (a wall or floor seen without roll) is drawn
// as level bands a few pixels high, each a stretched copy of its strip of the texture: the software renderer
// copies rows many times faster than it fills textured triangles. False, drawing nothing, for any other.
bool SceneRenderer::DrawBands(const ViewItem& item, SDL_Texture* texture, eng::Color colour) {
    const int n = item.n;
    auto at = [&](int i, int j) -> const eng::Vec3& { return item.grid[static_cast<size_t>(j * (n + 1) + i)]; };
    for (const eng::Vec3& p : item.grid)
        if (!(p.z > 0.05f) || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    for (int j = 0; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            if (std::fabs(at(i, j).y - at(0, j).y) > 0.75f) return false;
    // Rows must run one way up the screen, or a band could not tell which two rows it lies between.
    const bool up = at(0, n).y < at(0, 0).y;
    for (int j = 0; j < n; ++j)
        if ((at(0, j + 1).y < at(0, j).y) != up || std::fabs(at(0, j + 1).y - at(0, j).y) < 0.01f) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float top = std::max(0.0f, std::min(at(0, 0).y, at(0, n).y));
    const float bottom = std::min(static_cast<float>(height_), std::max(at(0, 0).y, at(0, n).y));
    SDL_SetTextureColorMod(texture, ColourByte(colour.r), ColourByte(colour.g), ColourByte(colour.b));
    SDL_SetTextureAlphaMod(texture, ColourByte(colour.a));
    // An opaque wall or floor covers what lies behind it: unblended copies are the cheapest there are.
    const bool unblended = colour.a >= 0.999f && pictures_->IsOpaque(texture);
    if (unblended) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // Where screen height y lies on the picture: the row below it and the share of the way to the next.
    auto place = [&](float y, int& j, float& t) {
        j = 0;
        while (j + 1 < n && (up ? at(0, j + 1).y > y : at(0, j + 1).y < y)) ++j;
        const float a = at(0, j).y, b = at(0, j + 1).y;
        t = eng::Clamp01((y - a) / (b - a));
    };
    for (float y = std::floor(top); y < bottom; y += kBandPixels) {
        const float yEnd = std::min(bottom, y + kBandPixels);
        int j = 0;
        float t = 0;
        place((y + yEnd) * 0.5f, j, t);
        const float left = at(0, j).x + (at(0, j + 1).x - at(0, j).x) * t;
        const float right = at(n, j).x + (at(n, j + 1).x - at(n, j).x) * t;
        int ja = 0, jb = 0;
        float ta = 0, tb = 0;
        place(y, ja, ta);
        place(yEnd, jb, tb);
        const float fa = (static_cast<float>(ja) + ta) / static_cast<float>(n);
        const float fb = (static_cast<float>(jb) + tb) / static_cast<float>(n);
        const float va = item.uv[1] + (item.uv[3] - item.uv[1]) * fa, vb = item.uv[1] + (item.uv[3] - item.uv[1]) * fb;
        const float texTop = (1 - std::max(va, vb)) * static_cast<float>(th);
        const float texRows = std::max(1.0f, std::fabs(va - vb) * static_cast<float>(th));
        const float u0 = std::min(item.uv[0], item.uv[2]), u1 = std::max(item.uv[0], item.uv[2]);
        const float srcTop = std::clamp(texTop, 0.0f, static_cast<float>(th - 1));
        const SDL_FRect src{u0 * static_cast<float>(tw), srcTop, (u1 - u0) * static_cast<float>(tw),
                            std::min(texRows, static_cast<float>(th) - srcTop)};
        const bool flip = (right < left) != (item.uv[2] < item.uv[0]);
        CopyClipped(texture, src, {std::min(left, right), y, std::fabs(right - left), yEnd - y}, flip);
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return true;
}

// Wavering light: three sines of unrelated speeds, so no two lights (nor one light's cycles) flicker alike.
float SceneRenderer::Flicker(float seed) const {
    const float t = time_;
    return 0.5f + 0.5f * (0.5f * std::sin(t * 7.3f + seed) + 0.3f * std::sin(t * 13.1f + seed * 1.7f) +
                          0.2f * std::sin(t * 23.7f + seed * 2.3f));
}

void SceneRenderer::DrawHalo(const PictureRecipe& recipe, eng::Vec2 centre, float half, float alpha) {
    const PictureHalo& halo = recipe.halo;
    const float seed = centre.x * 0.013f + centre.y * 0.007f;
    const float k = (1 - halo.flicker) + halo.flicker * Flicker(seed);
    const eng::Color c = halo.colour.WithAlpha(std::min(1.0f, halo.colour.a * k * alpha * bloom_));
    FillRadial(centre, half * halo.radius * (0.92f + 0.08f * k), c, c.WithAlpha(0), true);
}

// A dying body comes apart: motes of its colour rise from all over it, spread, brighten and go out. Each mote's
// start and path come from its number alone, so the dissolve draws the same at the same moment.
void SceneRenderer::DrawDissolve(const PictureRecipe& recipe, const eng::Rect& box, float k) {
    constexpr int kMotes = 36;
    const eng::Color base = Mix(recipe.colour, eng::Color::White(), 0.35f);
    const float unit = std::max(box.width, box.height);
    for (int i = 0; i < kMotes; ++i) {
        const float r1 = std::fmod(std::fabs(std::sin(static_cast<float>(i) * 12.9898f) * 43758.545f), 1.0f);
        const float r2 = std::fmod(std::fabs(std::sin(static_cast<float>(i) * 78.233f) * 24634.633f), 1.0f);
        // Later motes leave later, from higher up: the body crumbles from the top down.
        const float start = r2 * 0.45f;
        const float life = eng::Clamp01((k - start) / 0.55f);
        if (life <= 0 || life >= 1) continue;
        const eng::Vec2 from{box.x + box.width * (0.15f + 0.7f * r1), box.y + box.height * (0.1f + 0.8f * r2)};
        const eng::Vec2 at{from.x + (r1 - 0.5f) * unit * 0.5f * life, from.y - unit * 0.45f * life * (0.6f + r2)};
        const float size = unit * (0.025f + 0.02f * r1) * (1 - life * 0.6f);
        const eng::Color c = Mix(base, eng::Color::White(), life * 0.5f).WithAlpha((1 - life) * 0.9f);
        FillRadial(at, size * 2.2f, c.WithAlpha(c.a * 0.5f * bloom_), c.WithAlpha(0), true);
        Fill(Circle(at, size, 8), c);
    }
}

// Specks of the sky's colour drifting up through the room, each on a slow path of its own that wraps round.
// Their places come from the game's time alone: the same frame draws the same motes.
void SceneRenderer::DrawMotes(const eng::World& world) {
    const PictureRecipe* sky = pictures_->Recipe(world.renderSettings.skybox.name);
    if (!sky || sky->motes.count <= 0) return;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const float unit = h / 960.0f;
    for (int i = 0; i < sky->motes.count; ++i) {
        const float a = static_cast<float>(i) * 12.9898f, b = static_cast<float>(i) * 78.233f;
        const float r1 = std::fmod(std::fabs(std::sin(a) * 43758.545f), 1.0f);
        const float r2 = std::fmod(std::fabs(std::sin(b) * 24634.633f), 1.0f);
        const float speed = (8.0f + 22.0f * r2) * unit;
        const float y = h - std::fmod(r2 * h + time_ * speed, h * 1.1f);
        const float x = r1 * w + std::sin(time_ * (0.3f + r1) + a) * 18.0f * unit;
        const float size = (1.5f + 2.5f * r1) * unit;
        const float twinkle = 0.55f + 0.45f * std::sin(time_ * (1.1f + r2 * 2.0f) + b);
        const eng::Color c = sky->motes.colour.WithAlpha(sky->motes.colour.a * twinkle);
        FillRadial({x, y}, size * 2.5f, c, c.WithAlpha(0), true);
    }
}

// The liquid picture only below the surface, then a lighter band just under it where the light catches it; the
// bottle's glass is drawn over both.
void SceneRenderer::DrawLiquid(const ViewItem& item, float pixels) {
    // A bottle reaching behind the camera would fold over the screen; one a few pixels across shows no liquid.
    for (const eng::Vec3& p : item.grid)
        if (!(p.z > 0.05f) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const int n = item.n;
    // The first and last grid points are opposite corners of the picture.
    const eng::Vec3 &low = item.grid.front(), &high = item.grid.back();
    const float across = std::max(std::fabs(high.x - low.x), std::fabs(high.y - low.y));
    if (across < 8) return;
    SDL_Texture* texture = pictures_->Get(item.look + "_liquid", pixels, PictureCache::Style::Plain);
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // With two texels the insets from both sides meet and no width is left between them.
    if (tw <= 2 || th <= 2) return;
    // Texture coordinates a texel inside the edges: no rounding of a thin sliver reaches past the picture.
    const float insetU = 1.0f / static_cast<float>(tw), insetV = 1.0f / static_cast<float>(th);
    // On a texture 64 texels wide, 0 maps to 1/64 and 1 maps to 63/64.
    auto texU = [&](float u) { return insetU + eng::Clamp01(u) * (1 - 2 * insetU); };
    auto texV = [&](float v) { return insetV + eng::Clamp01(1 - v) * (1 - 2 * insetV); };
    // Screen point of (u, v) on the picture, through the cell of the grid it falls in.
    auto at = [&](float u, float v) {
        // Blends the four corners of the cell, so the liquid follows a bent or tilted picture. The
        // limit of n - 1 keeps the far edge in the last cell: with n = 4, u = 1 gives i = 3 and a
        // = 1, and i + 1 stays inside the grid.
        const float fu = eng::Clamp01(u) * static_cast<float>(n), fv = eng::Clamp01(v) * static_cast<float>(n);
        const int i = std::min(n - 1, static_cast<int>(fu)), j = std::min(n - 1, static_cast<int>(fv));
        const float a = fu - static_cast<float>(i), b = fv - static_cast<float>(j);
        auto g = [&](int ii, int jj) { return item.grid[static_cast<size_t>(jj * (n + 1) + ii)]; };
        const eng::Vec3 lower = g(i, j) * (1 - a) + g(i + 1, j) * a;
        const eng::Vec3 upper = g(i, j + 1) * (1 - a) + g(i + 1, j + 1) * a;
        const eng::Vec3 p = lower * (1 - b) + upper * b;
        return eng::Vec2{p.x, p.y};
    };
    // Columns a few pixels wide each: slivers of a texture are where software drawing is weakest.
    const int columns = std::clamp(static_cast<int>(across / 4), 2, 16);
    const std::vector<eng::Vec2> surface = LiquidShader::Surface(item.wobbleX, item.wobbleZ, item.fill, columns);
    // Fills between the surface and a lower edge. A negative `below` means down to the bottom of
    // the picture; otherwise it is the band's depth as a fraction of the picture's height, cut off
    // at the bottom.
    auto strip = [&](float below, eng::Color colour) {
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        for (const eng::Vec2& s : surface) {
            const float bottom = below < 0 ? 0.0f : std::max(0.0f, s.y - below);
            v.push_back(Vertex(at(s.x, bottom), colour, texU(s.x), texV(bottom)));
            v.push_back(Vertex(at(s.x, s.y), colour, texU(s.x), texV(s.y)));
        }
        for (int i = 0; i + 1 < static_cast<int>(surface.size()); ++i) {
            // Each surface point adds a lower and then an upper vertex, so column i starts at
            // index 2 * i.
            const int a = 2 * i;
            idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
        Triangles(texture, v, idx);
    };
    // Multiplied by the item's own alpha so that the liquid fades together with its bottle.
    const eng::Color body = item.liquidColour.WithAlpha(item.liquidColour.a * item.colour.a);
    strip(-1, body);
    // The alpha is set again because mixing with white may change it, and the band must not be
    // more solid than the body.
    strip(0.035f, Mix(body, eng::Color::White(), 0.45f).WithAlpha(body.a));
}

void SceneRenderer::DrawOutline(const eng::World& world, const eng::Camera& camera, eng::Vec2 shake) {
    const eng::PostProcessProfile* post = world.renderSettings.postProcess.get();
    const PostProcessOutline* settings = post ? post->Get<PostProcessOutline>() : nullptr;
    if (!settings) return;
    eng::Material sheet;
    // The settings reach the shader through the material: this call fills the sheet, then both the
    // colour lookup and the shader run read from it.
    PostProcessOutlineRenderer().Render(*settings, camera, sheet);
    const eng::Color colour = sheet.GetColor("_Color");
    // Checked before the shader runs, to spare the work for a line nobody would see.
    if (colour.a <= 0) return;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (const OutlineSpan& span : outline_->Run(sheet, world, camera, shake, width_, height_)) {
        // A span is one pixel high and x1 lies just past its end: y 10 from 5 to 8 becomes the
        // quad from (5, 10) to (8, 11). All spans go into one list and one draw call.
        const float x0 = static_cast<float>(span.x0), x1 = static_cast<float>(span.x1);
        const float y0 = static_cast<float>(span.y), y1 = y0 + 1;
        const int q = static_cast<int>(v.size());
        for (eng::Vec2 p : {eng::Vec2{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) v.push_back(Vertex(p, colour));
        idx.insert(idx.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    }
    Triangles(nullptr, v, idx);
}

void SceneRenderer::DrawShadow(const ViewItem& item) {
    // A flat ellipse, `radius` wide and `height` high to each side of the centre, fading from the
    // item's colour to nothing at the rim.
    std::vector<SDL_Vertex> v{Vertex(item.centre, item.colour)};
    std::vector<int> idx;
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * eng::kPi * static_cast<float>(i) / static_cast<float>(n);
        v.push_back(Vertex({item.centre.x + item.radius * std::cos(a), item.centre.y + item.height * std::sin(a)},
                           item.colour.WithAlpha(0)));
        idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    Triangles(nullptr, v, idx);
}

// The view darkens towards its edges, drawing the eye to the middle of the room.
void SceneRenderer::DrawVignette() {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Painted once for the screen's size at a quarter of it: the darkening is smooth enough to stretch.
    if (!vignette_ || vignetteW_ != width_ || vignetteH_ != height_) {
        if (vignette_) SDL_DestroyTexture(vignette_);
        vignetteW_ = width_;
        vignetteH_ = height_;
        const int tw = std::max(8, width_ / 4), th = std::max(8, height_ / 4);
        const float outer = std::sqrt(w * w + h * h) * 0.5f + 2, inner = outer * 0.55f;
        vignette_ = MakeTexture(tw, th, [&](int x, int y, uint8_t* px) {
            const float sx = (static_cast<float>(x) + 0.5f) / static_cast<float>(tw) * w - w * 0.5f;
            const float sy = (static_cast<float>(y) + 0.5f) / static_cast<float>(th) * h - h * 0.5f;
            const float k = eng::Clamp01((std::sqrt(sx * sx + sy * sy) - inner) / (outer - inner));
            px[0] = ColourByte(0.02f);
            px[1] = ColourByte(0.01f);
            px[2] = ColourByte(0.04f);
            px[3] = ColourByte(0.55f * k);
        });
    }
    if (vignette_) {
        // Rows the darkening never reaches are left out: within the inner circle across the whole width.
        const float outer = std::sqrt(w * w + h * h) * 0.5f + 2, inner = outer * 0.55f;
        const float clear = inner > w * 0.5f ? std::sqrt(inner * inner - w * w * 0.25f) - 2 : 0.0f;
        int tw = 0, th = 0;
        SDL_QueryTexture(vignette_, nullptr, nullptr, &tw, &th);
        // Above and below that, each block of rows leaves out the middle its nearest-to-centre row keeps clear.
        const float band = std::max(0.0f, h * 0.5f - clear);
        const float sx = static_cast<float>(tw) / w, sy = static_cast<float>(th) / h;
        constexpr int kBlocks = 8;
        for (int b = 0; b < kBlocks; ++b) {
            const float y = band * static_cast<float>(b) / kBlocks, rows = band / kBlocks;
            const float dy = h * 0.5f - (y + rows);  // the block's row nearest the centre
            const float open = dy < inner ? std::sqrt(inner * inner - dy * dy) - 2 : 0.0f;
            const float side = std::max(0.0f, w * 0.5f - open);
            for (const float top : {y, h - y - rows}) {
                if (side >= w * 0.5f) {
                    CopyClipped(vignette_, {0, top * sy, w * sx, rows * sy}, {0, top, w, rows}, false);
                    continue;
                }
                CopyClipped(vignette_, {0, top * sy, side * sx, rows * sy}, {0, top, side, rows}, false);
                CopyClipped(vignette_, {(w - side) * sx, top * sy, side * sx, rows * sy}, {w - side, top, side, rows},
                            false);
            }
        }
        return;
    }
    const eng::Vec2 c{w * 0.5f, h * 0.5f};
    const float outer = std::sqrt(w * w + h * h) * 0.5f + 2, inner = outer * 0.55f;
    const int n = 32;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (int i = 0; i < n; ++i) {
        const float a = 2 * eng::kPi * static_cast<float>(i) / static_cast<float>(n);
        const eng::Vec2 d{std::cos(a), std::sin(a)};
        v.push_back(Vertex(c + d * inner, {0, 0, 0, 0}));
        v.push_back(Vertex(c + d * outer, {0.02f, 0.01f, 0.04f, 0.55f}));
    }
    for (int i = 0; i < n; ++i) {
        const int a = 2 * i, b = 2 * ((i + 1) % n);
        idx.insert(idx.end(), {a, b, a + 1, b, b + 1, a + 1});
    }
    Triangles(nullptr, v, idx);
}

void SceneRenderer::DrawParticle(const ViewItem& item, bool glow) {
    if (item.colour.a <= 0.004f) return;
    if (glow) {
        FillRadial(item.centre, item.radius * kGlowReach, item.colour.WithAlpha(std::min(1.0f, 0.7f * bloom_)),
                   item.colour.WithAlpha(0), true);
        const eng::Color core = Mix(item.colour, eng::Color::White(), 0.7f);
        FillRadial(item.centre, item.radius * 1.3f, core.WithAlpha(std::min(1.0f, item.colour.a)), core.WithAlpha(0),
                   false);
        return;
    }
    const float r = item.radius;
    if (r < kLeastSpriteRadius) {  // a speck: a dot of added light shows as much as the picture would
        const eng::Color c = item.colour;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
        SDL_SetRenderDrawColor(renderer_, ColourByte(c.r), ColourByte(c.g), ColourByte(c.b), ColourByte(c.a * 0.8f));
        const SDL_FRect dot{item.centre.x - r, item.centre.y - r, r * 2, r * 2};
        SDL_RenderFillRectF(renderer_, &dot);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    // A soft halo under each particle makes sparks read as light rather than as flat stickers.
    if (r >= kLeastHaloRadius)
        FillRadial(item.centre, r * 1.8f, item.colour.WithAlpha(std::min(1.0f, item.colour.a * 0.18f * bloom_)),
                   item.colour.WithAlpha(0), true);
    // The spark's colour is in its texture: a copy that needs no tinting is several times cheaper.
    SDL_Texture* texture = pictures_->GetTinted(item.look, item.radius * 2, item.colour);
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    CopyClipped(texture, {0, 0, static_cast<float>(tw), static_cast<float>(th)},
                {item.centre.x - r, item.centre.y - r, r * 2, r * 2}, false);
}

void SceneRenderer::DrawLine(const ViewItem& item) {
    const size_t n = item.points.size();
    auto colourAt = [&](size_t i) {
        // With 5 points the second one lies at 0.25. A single point takes the start colour, which
        // also avoids dividing by zero.
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        return eng::Color::Lerp(item.colour, item.endColour, t);
    };
    // Three passes: a wide soft glow, the stroke, and a bright core.
    const float widthScale[3] = {2.6f, 1.0f, 0.35f};
    // Each pass covers the whole line before the next begins, so the glow of a later segment
    // cannot lie over the core of an earlier one.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        auto passColour = [&](size_t i) {
            eng::Color c = colourAt(i);
            if (pass == 0) return c.WithAlpha(std::min(1.0f, c.a * 0.3f * bloom_));
            if (pass == 2) return Mix(c, eng::Color::White(), 0.65f).WithAlpha(c.a);
            return c;
        };
        for (size_t i = 0; i < n; ++i) {
            // A width of 10 gives radii of 13, 5 and 1.75 in the three passes.
            const float r = item.widths[i] * 0.5f * widthScale[pass];
            // Round joins and caps: a disc at every point.
            const std::vector<eng::Vec2> disc = Circle(item.points[i], r, 12);
            const int base = static_cast<int>(v.size());
            v.push_back(Vertex(item.points[i], passColour(i)));
            for (const eng::Vec2& p : disc) v.push_back(Vertex(p, passColour(i)));
            // The 12 must match the segment count asked of Circle above.
            for (int k = 0; k < 12; ++k) idx.insert(idx.end(), {base, base + 1 + k, base + 1 + (k + 1) % 12});
            if (i + 1 < n) {
                const eng::Vec2 a = item.points[i], b = item.points[i + 1];
                const eng::Vec2 d = b - a;
                const float len = d.Magnitude();
                // Two points at the same place have no direction to divide by, and the discs
                // already cover the spot.
                if (len < 1e-3f) continue;
                const float rb = item.widths[i + 1] * 0.5f * widthScale[pass];
                // A unit vector across the segment. Each end is offset by its own radius, so the
                // stroke tapers when the widths differ.
                const eng::Vec2 nrm{-d.y / len, d.x / len};
                const int q = static_cast<int>(v.size());
                v.push_back(Vertex(a + nrm * r, passColour(i)));
                v.push_back(Vertex(b + nrm * rb, passColour(i + 1)));
                v.push_back(Vertex(b - nrm * rb, passColour(i + 1)));
                v.push_back(Vertex(a - nrm * r, passColour(i)));
                idx.insert(idx.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
            }
        }
        SDL_SetRenderDrawBlendMode(renderer_, pass == 0 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        Triangles(nullptr, v, idx);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::DrawInterface(const eng::World& world) {
    bool clipping = false;
    for (const UiItem& item : UiView::Collect(world)) {
        // A scrolled list's entries are cut at its window's edges.
        if (item.clipped) {
            if (item.clip.width <= 0 || item.clip.height <= 0) continue;
            const SDL_Rect window{static_cast<int>(std::floor(item.clip.x)), static_cast<int>(std::floor(item.clip.y)),
                                  static_cast<int>(std::ceil(item.clip.width)),
                                  static_cast<int>(std::ceil(item.clip.height))};
            SDL_RenderSetClipRect(renderer_, &window);
            clipping = true;
        } else if (clipping) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipping = false;
        }
        switch (item.kind) {
            case UiItem::Kind::Image:
                DrawImage(item);
                break;
            case UiItem::Kind::Bar:
                DrawBar(item);
                break;
            case UiItem::Kind::Text: {
                eng::Color c = item.colour;
                if (item.pressed) c = {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
                text_->Draw(item.text, FittedFontPx(item), c, item.rect, item.alignment);
                break;
            }
            case UiItem::Kind::Particle: {
                ViewItem p;
                p.kind = ViewItem::Kind::Particle;
                p.look = item.look;
                p.colour = item.colour;
                p.centre = item.rect.center();
                p.radius = item.rect.width * 0.5f;
                DrawParticle(p, false);
                break;
            }
            case UiItem::Kind::Line: {
                ViewItem line;
                line.kind = ViewItem::Kind::Line;
                line.points = item.points;
                line.widths.assign(item.points.size(), item.lineWidth);
                line.colour = item.colour;
                line.endColour = item.endColour;
                DrawLine(line);
                break;
            }
        }
    }
    if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
}

float SceneRenderer::FittedFontPx(const UiItem& item) {
    if (item.fontPx <= item.baseFontPx || item.text.find('\n') != std::string::npos) return item.fontPx;
    int w = 0, h = 0;
    if (!text_->Measure(item.text, item.baseFontPx, 0, &w, &h) || static_cast<float>(w) > item.rect.width)
        return item.fontPx;  // wraps anyway: the larger lines wrap too
    if (!text_->Measure(item.text, item.fontPx, 0, &w, &h) || static_cast<float>(w) <= item.rect.width)
        return item.fontPx;
    // Rounded down: the painter rounds to whole pixels, and a pixel more would wrap the caption after all.
    return std::max(item.baseFontPx, std::floor(item.fontPx * item.rect.width / static_cast<float>(w)));
}

void SceneRenderer::DrawImage(const UiItem& item) {
    eng::Rect r = item.rect;
    eng::Color c = item.colour;
    if (item.pressed) {
        const float k = 0.05f;
        // Shrinks around the centre: a pressed 200 by 100 button is drawn 180 by 90.
        r = {r.x + r.width * k, r.y + r.height * k, r.width * (1 - 2 * k), r.height * (1 - 2 * k)};
        c = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    }
    // The halo reaches full strength, alpha 0.5, at a glow of 4.
    if (item.glow > 0)
        FillRadial(r.center(), std::max(r.width, r.height) * 0.78f,
                   c.WithAlpha(0.5f * std::min(1.0f, item.glow / 4.0f)), c.WithAlpha(0), true);
    // The shown part of the rect and the matching part of the picture (u0, v0 at the top-left).
    eng::Rect shown = r;
    float src[4] = {0, 0, 1, 1};
    const float a = eng::Clamp01(item.amount);
    if (item.fill == eng::Image::FillMethod::Horizontal) {
        // Rect and picture are cut alike, so the picture is revealed rather than squeezed. At 200
        // wide, filled 0.25 from the right, the shown part starts 150 in and uses 0.75 to 1 of the
        // picture.
        shown.width = r.width * a;
        if (item.fillOrigin == eng::Image::OriginRight) shown.x = r.x + r.width - shown.width;
        src[0] = (shown.x - r.x) / r.width;
        src[2] = src[0] + a;
    } else if (item.fill == eng::Image::FillMethod::Vertical) {
        shown.height = r.height * a;
        // Any origin but the top fills from the bottom. With y down that moves the upper edge: 100
        // high at 0.4 starts 60 down.
        if (item.fillOrigin != eng::Image::OriginTop) shown.y = r.y + r.height - shown.height;
        src[1] = (shown.y - r.y) / r.height;
        src[3] = src[1] + a;
    }
    const bool radial = item.fill == eng::Image::FillMethod::Radial360;
    // No ink or highlight on faint images, on panels about as wide as the screen, or on ones too
    // small to hold a line.
    const bool framed = c.a >= 0.5f && r.width < static_cast<float>(width_) * 0.9f && std::min(r.width, r.height) >= 6;
    if (!item.look.empty()) {
        // Taken from the whole rect, so the size asked for does not change as the fill amount
        // does.
        const float px = std::max(r.width, r.height);
        SDL_Texture* texture = pictures_->Get(item.look, px, PictureCache::Style::Inked);
        if (!texture) return;
        // This tint serves the plain copy below; SDL_RenderGeometry ignores it, so the radial
        // branch passes the colour in its vertices.
        SDL_SetTextureColorMod(texture, ColourByte(c.r), ColourByte(c.g), ColourByte(c.b));
        SDL_SetTextureAlphaMod(texture, ColourByte(c.a));
        if (radial) {
            const std::vector<eng::Vec2> fan = RadialFan(r, item.fillOrigin, item.fillClockwise, a);
            std::vector<SDL_Vertex> v;
            std::vector<int> idx;
            for (const eng::Vec2& p : fan) v.push_back(Vertex(p, c, (p.x - r.x) / r.width, (p.y - r.y) / r.height));
            for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
            Triangles(texture, v, idx);
        } else {
            int tw = 0, th = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
            // In whole texels and at least one, so a tiny amount does not give an empty source. On
            // a 64 texel picture, 0.75 to 1 becomes 48 with width 16.
            SDL_Rect s{static_cast<int>(src[0] * static_cast<float>(tw)),
                       static_cast<int>(src[1] * static_cast<float>(th)),
                       std::max(1, static_cast<int>((src[2] - src[0]) * static_cast<float>(tw))),
                       std::max(1, static_cast<int>((src[3] - src[1]) * static_cast<float>(th)))};
            SDL_FRect d{shown.x, shown.y, shown.width, shown.height};
            SDL_RenderCopyF(renderer_, texture, &s, &d);
        }
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        return;
    }
    // A fifth of the shorter side, up to 28 pixels times the scale: a 200 by 60 panel gets 12.
    const float radius = std::min(std::min(r.width, r.height) * 0.2f, 14.0f * item.scale * 2.0f);
    if (radial) {
        Fill(RadialFan(r, item.fillOrigin, item.fillClockwise, a), c);
    } else if (shown.width > 0.5f && shown.height > 0.5f) {
        // A part-filled panel may be thinner than its corners are round, so the radius is limited
        // again by the shown part.
        Fill(RoundedRect(shown, std::min(radius, std::min(shown.width, shown.height) * 0.5f)), c);
        // A soft top highlight gives flat panels a little body.
        if (framed && shown.height > 8) {
            eng::Rect hi{shown.x + 2, shown.y + 2, shown.width - 4, shown.height * 0.35f};
            Fill(RoundedRect(hi, radius * 0.6f), eng::Color::White().WithAlpha(0.10f * c.a));
        }
    }
    if (framed && !radial) {
        // Drawn around the full rect rather than the shown part, so a part-filled panel keeps its
        // whole outline.
        const auto [outer, inner] = Frame(r, radius, std::max(1.5f, 3.0f * item.scale));
        Ring(outer, inner, PictureRaster::InkOver(c).WithAlpha(c.a * 0.9f));
    }
}

void SceneRenderer::DrawBar(const UiItem& item) {
    const eng::Rect r = item.rect;
    const float radius = std::min(r.width, r.height) * 0.45f;
    Fill(RoundedRect(r, radius), {0.04f, 0.04f, 0.1f, 0.72f});
    // Fills upwards: a bar 100 high at 0.3 gets a fill 30 high that starts 70 down.
    const float h = r.height * eng::Clamp01(item.amount);
    if (h > 0.5f) {
        const eng::Rect fill{r.x, r.y + r.height - h, r.width, h};
        Fill(RoundedRect(fill, std::min(radius, h * 0.5f)), item.colour);
        // A pale stripe over the left part, from 18 to 40 percent of the width, held 3 pixels off
        // both ends of the fill. Its height stops at 0 when the fill is lower than 6.
        const eng::Rect shine{fill.x + fill.width * 0.18f, fill.y + 3, fill.width * 0.22f,
                              std::max(0.0f, fill.height - 6)};
        Fill(RoundedRect(shine, shine.width * 0.5f), eng::Color::White().WithAlpha(0.28f));
    }
    // Last, so that the line covers the edges of both the dark back and the fill.
    const auto [outer, inner] = Frame(r, radius, std::max(1.5f, 3.0f * item.scale));
    Ring(outer, inner, PictureRaster::InkOver(item.colour).WithAlpha(0.95f));
}

}  // namespace plat

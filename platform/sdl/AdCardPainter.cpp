/*
 * Paints a running advertisement over the whole screen. Draw fetches the card from the world's
 * advertising service, stores the screen size in width_ and height_, and lays down the cover, the
 * card, the countdown and the control in that order, each over the one before. Shapes are built as
 * coloured points and triangle indices that Triangles hands to SDL, while pictures and words go
 * through the shared picture cache and text painter. Fixed sizes are multiplied by a unit that is
 * 1 on a 540 by 960 screen.
 */
#include "platform/sdl/AdCardPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlColour.h"
#include "platform/sdl/TextPainter.h"
#include "services/LocalAdvertising.h"

namespace plat {

namespace {

constexpr float kPi = 3.14159265f;

const eng::Color kInk{0.09f, 0.06f, 0.10f, 1};
const eng::Color kParchmentTop{0.98f, 0.86f, 0.62f, 1};
const eng::Color kParchmentBottom{0.80f, 0.58f, 0.34f, 1};
const eng::Color kCandle{1.0f, 0.74f, 0.32f, 1};
const eng::Color kTitle{0.20f, 0.10f, 0.06f, 1};
const eng::Color kLight{0.98f, 0.95f, 0.88f, 1};
const eng::Color kMuted{0.74f, 0.70f, 0.80f, 1};

// Alpha is kept and nothing is clamped. A factor above 1 brightens: the card's line uses 1.2,
// which takes kTitle's red from 0.20 to 0.24.
eng::Color Darker(eng::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Seconds as the player reads them on a countdown: 2.1 left shows 3.
std::string Whole(float seconds) {
    // The small subtraction keeps rounding noise from adding a second: 3.00005 shows 3, not 4.
    // Negative time is raised to 0 first and shows 0.
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds) - 1e-4f)));
}

// A widget's screen rectangle (bottom-left origin) in top-left pixels.
eng::Rect TopLeft(const eng::Rect& r, float height) { return {r.x, height - r.y - r.height, r.width, r.height}; }

}  // namespace

// The size is read anew on each call, and must be set before the helpers run because they lay
// everything out from width_ and height_.
void AdCardPainter::Draw(const eng::World& world) {
    const svc::LocalAdvertising* ads = svc::LocalAdvertising::In(world);
    const svc::AdCard* card = ads ? ads->card() : nullptr;
    if (!card) return;
    width_ = static_cast<float>(world.input.screenWidth);
    height_ = static_cast<float>(world.input.screenHeight);
    // Untextured geometry takes the renderer's blend mode, so the alpha of the shapes below
    // depends on this call.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Gradient({0, 0, width_, height_}, {0.10f, 0.06f, 0.16f, 0.97f}, {0.03f, 0.02f, 0.05f, 0.99f});
    DrawCard(*card, card->elapsed);
    DrawCountdown(*card);
    DrawControl(*ads, *card);
}

// The time argument drives only the floating and glowing; the progress bar reads the card's own
// elapsed time.
void AdCardPainter::DrawCard(const svc::AdCard& card, float time) {
    const float w = width_, h = height_;
    // The tighter side decides the scale, so fixed sizes do not outgrow it: 1080 by 1920 gives 2,
    // but 1080 by 960 gives 1.
    const float unit = std::min(w / 540.0f, h / 960.0f);
    const eng::Rect panel{w * 0.08f, h * 0.14f, w * 0.84f, h * 0.58f};
    const float radius = 28 * unit;
    // A soft shadow under the card, then the card in two tones with a lit rim.
    RoundedRect({panel.x + 6 * unit, panel.y + 12 * unit, panel.width, panel.height}, radius, kInk.WithAlpha(0.55f),
                kInk.WithAlpha(0.35f));
    // A larger ink shape under the panel leaves a rim 3 units wide. Its radius grows by the same 3
    // units so that both corners share a centre.
    RoundedRect({panel.x - 3 * unit, panel.y - 3 * unit, panel.width + 6 * unit, panel.height + 6 * unit},
                radius + 3 * unit, kInk.WithAlpha(1), kInk.WithAlpha(1));
    RoundedRect(panel, radius, kParchmentTop, kParchmentBottom);
    // The dark window behind the product. Its 0.62 share of the panel height is used again for
    // textTop, and half of it, 0.31, for the product's centre, so the three must change together.
    RoundedRect({panel.x + 10 * unit, panel.y + 10 * unit, panel.width - 20 * unit, panel.height * 0.62f},
                radius * 0.7f, {0.28f, 0.16f, 0.30f, 1}, {0.12f, 0.07f, 0.16f, 1});

    // The product glows and floats a little: a still card reads as a frozen game.
    const eng::Vec2 centre{panel.x + panel.width * 0.5f,
                           panel.y + 10 * unit + panel.height * 0.31f + std::sin(time * 2.2f) * 6 * unit};
    // Swings between 0.70 and 1.00, which takes the glow's inner alpha from 0.385 to 0.55.
    const float pulse = 0.85f + 0.15f * std::sin(time * 3.1f);
    // The outer colour has zero alpha, so the glow fades out without a visible edge.
    Disc(centre, panel.width * 0.36f, kCandle.WithAlpha(0.55f * pulse), kCandle.WithAlpha(0));
    // Bounded by both sides of the panel so the square picture fits the window: at 540 by 960 the
    // panel is 453.6 by 556.8 and the size is 226.8.
    const float size = std::min(panel.width * 0.5f, panel.height * 0.42f);
    // The picture is optional: with an empty name, or when the cache returns null, only the glow
    // is drawn.
    if (!card.ad.picture.empty())
        if (SDL_Texture* picture = pictures_.Get(card.ad.picture, size)) {
            const SDL_FRect dst{centre.x - size * 0.5f, centre.y - size * 0.5f, size, size};
            SDL_RenderCopyF(renderer_, picture, nullptr, &dst);
        }

    const float textTop = panel.y + 10 * unit + panel.height * 0.62f;
    const std::string title = card.ad.title.empty() ? "Rune Tower" : card.ad.title;
    text_.Draw(title, std::max(28.0f, 34 * unit), kTitle,
               {panel.x + 24 * unit, textTop + 14 * unit, panel.width - 48 * unit, 48 * unit},
               eng::TextAnchor::MiddleCenter);
    text_.Draw(card.ad.line, std::max(18.0f, 21 * unit), Darker(kTitle, 1.2f),
               {panel.x + 30 * unit, textTop + 66 * unit, panel.width - 60 * unit, 64 * unit},
               eng::TextAnchor::UpperCenter);
    text_.Draw("In the tower shop now", std::max(18.0f, 19 * unit), {0.45f, 0.20f, 0.10f, 1},
               {panel.x, panel.y + panel.height - 60 * unit, panel.width, 40 * unit}, eng::TextAnchor::MiddleCenter);

    // How much of the advertisement has played, along the card's foot.
    const float share = card.length > 0 ? std::clamp(card.elapsed / card.length, 0.0f, 1.0f) : 1.0f;
    // Inset by the corner radius at both ends, so the square-ended bar stays clear of the rounded
    // corners.
    const eng::Rect track{panel.x + radius, panel.y + panel.height - 16 * unit, panel.width - 2 * radius, 6 * unit};
    Gradient(track, kInk.WithAlpha(0.35f), kInk.WithAlpha(0.35f));
    // With 5 of 20 seconds played the share is 0.25 and a quarter of the track is lit. At 0 the
    // width is 0 and Gradient draws nothing; a card without a length counts as fully played.
    Gradient({track.x, track.y, track.width * share, track.height}, kCandle, Darker(kCandle, 0.8f));
}

void AdCardPainter::DrawCountdown(const svc::AdCard& card) {
    const float unit = std::min(width_ / 540.0f, height_ / 960.0f);
    text_.Draw(card.rewarded ? "Rewarded advertisement" : "Advertisement", std::max(18.0f, 19 * unit), kMuted,
               {24 * unit, 34 * unit, width_ * 0.7f, 44 * unit}, eng::TextAnchor::MiddleLeft);
    // 56 units in from the corner with a radius of 32 leaves a 24-unit margin, the same as the
    // label's on the left.
    const eng::Vec2 centre{width_ - 56 * unit, 56 * unit};
    const float radius = 32 * unit;
    Disc(centre, radius, kInk.WithAlpha(0.9f), kInk.WithAlpha(0.9f));
    // The ring empties while the bar at the card's foot fills: 5 of 20 seconds left gives 0.25. A
    // card without a length gives 0 instead of dividing by it.
    const float left = card.length > 0 ? card.secondsLeft() / card.length : 0.0f;
    // A faint full turn goes down first, so the part already used up still shows as a track.
    Arc(centre, radius - 3 * unit, 5 * unit, 1, kMuted.WithAlpha(0.25f));
    Arc(centre, radius - 3 * unit, 5 * unit, left, kCandle);
    text_.Draw(card.ended() ? "0" : Whole(card.secondsLeft()), std::max(22.0f, 26 * unit), kLight,
               {centre.x - radius, centre.y - radius, radius * 2, radius * 2}, eng::TextAnchor::MiddleCenter);
}

// Reads the service's buttons to decide what to show and where. Close is tested first, so it wins
// if both buttons are active.
void AdCardPainter::DrawControl(const svc::LocalAdvertising& ads, const svc::AdCard& card) {
    const eng::Button* skip = ads.skipButton();
    const eng::Button* close = ads.closeButton();
    const eng::Button* active = nullptr;
    std::string label;
    if (close && close->gameObject().activeInHierarchy()) {
        active = close;
        label = card.rewarded ? "Collect reward" : "Close";
    } else if (skip && skip->gameObject().activeInHierarchy()) {
        active = skip;
        label = "Skip";
    }
    // While neither button is active, the wait text borrows the place of the skip button, or of
    // the close button if there is no skip. With neither there is no place, and nothing is drawn.
    const eng::Button* placed = active ? active : (skip ? skip : close);
    const eng::RectTransform* rt = placed ? placed->gameObject().GetComponent<eng::RectTransform>() : nullptr;
    if (!rt) return;
    // The flip matters because widgets measure from the bottom: on a screen 960 high, a button 80
    // high at y 100 lands at 780.
    eng::Rect r = TopLeft(rt->ScreenRect(), height_);
    const float unit = std::min(width_ / 540.0f, height_ / 960.0f);
    const float textPx = std::max(24.0f, 28 * unit);
    if (!active) {
        // The wait before the control: a dim, flat pill that is plainly not a button yet.
        const std::string wait = card.rewarded ? "Reward in " + Whole(card.secondsLeft()) + " s"
                                               : "Skip in " + Whole(card.secondsUntilSkip()) + " s";
        RoundedRect(r, r.height * 0.5f, kMuted.WithAlpha(0.16f), kMuted.WithAlpha(0.10f));
        text_.Draw(wait, textPx, kMuted, r, eng::TextAnchor::MiddleCenter);
        return;
    }
    eng::Color top = kLight, bottom = kParchmentBottom;
    if (active->pressed) {
        const float k = 0.05f;
        // Takes 5% off each side and keeps the centre: 200 by 80 becomes 180 by 72, moved by 10
        // and 4. The new rectangle is built whole from the old r before it is assigned.
        r = {r.x + r.width * k, r.y + r.height * k, r.width * (1 - 2 * k), r.height * (1 - 2 * k)};
        top = Darker(top, 0.75f);
        bottom = Darker(bottom, 0.75f);
    }
    // The halo reaches 0.62 of the width from the centre, past the pill's ends at 0.5. It is drawn
    // first so that the rim and the pill cover its middle.
    Disc({r.x + r.width * 0.5f, r.y + r.height * 0.5f}, r.width * 0.62f, kCandle.WithAlpha(0.25f),
         kCandle.WithAlpha(0));
    RoundedRect({r.x - 3 * unit, r.y - 3 * unit, r.width + 6 * unit, r.height + 6 * unit}, r.height * 0.5f + 3 * unit,
                kInk, kInk);
    // A radius of half the height turns the short ends into half circles.
    RoundedRect(r, r.height * 0.5f, top, bottom);
    text_.Draw(label, textPx, kTitle, r, eng::TextAnchor::MiddleCenter);
}

// Needs one colour for each point, as colours is read at every point's index; indices name points
// by position, three to a triangle.
void AdCardPainter::Triangles(const std::vector<eng::Vec2>& points, const std::vector<eng::Color>& colours,
                              const std::vector<int>& indices) {
    std::vector<SDL_Vertex> v;
    v.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const eng::Color c = colours[i];
        v.push_back({{points[i].x, points[i].y}, ToSdl(c), {0, 0}});
    }
    if (!v.empty())
        SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
                           static_cast<int>(indices.size()));
}

void AdCardPainter::Gradient(const eng::Rect& r, eng::Color top, eng::Color bottom) {
    if (r.width <= 0 || r.height <= 0) return;
    // Corners run clockwise from the top-left, so the first two take the top colour and the last
    // two the bottom one; SDL blends between them across both triangles.
    Triangles({{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}},
              {top, top, bottom, bottom}, {0, 1, 2, 0, 2, 3});
}

// A fan from the centre: each vertex's colour follows its height, so the fill is a vertical gradient.
void AdCardPainter::RoundedRect(const eng::Rect& r, float radius, eng::Color top, eng::Color bottom) {
    if (r.width <= 0 || r.height <= 0) return;
    // Beyond half the shorter side the corner arcs would overlap: a 200 by 80 rectangle asked for
    // radius 100 gets 40.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    constexpr int kSteps = 8;
    // Arc centres from top-right clockwise to top-left. The order must match the angles below,
    // which start at -90 degrees and turn clockwise because y grows downwards.
    const eng::Vec2 corners[4] = {{r.x + r.width - radius, r.y + radius},
                                  {r.x + r.width - radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + r.height - radius},
                                  {r.x + radius, r.y + radius}};
    // Point 0 is the hub of the fan; the 4 corners with 9 points each follow as 1 to 36.
    std::vector<eng::Vec2> points{{r.x + r.width * 0.5f, r.y + r.height * 0.5f}};
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= kSteps; ++s) {
            // Each corner covers its own quarter turn: c = 1, s = 4 gives 45 degrees, the middle
            // of the bottom-right corner.
            const float a =
                (-90.0f + 90.0f * static_cast<float>(c) + 90.0f * static_cast<float>(s) / kSteps) * kPi / 180.0f;
            points.push_back({corners[c].x + std::cos(a) * radius, corners[c].y + std::sin(a) * radius});
        }
    std::vector<eng::Color> colours;
    for (const eng::Vec2& p : points) {
        const float t = std::clamp((p.y - r.y) / r.height, 0.0f, 1.0f);
        colours.push_back({top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                           top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t});
    }
    std::vector<int> indices;
    const int rim = static_cast<int>(points.size()) - 1;
    // The remainder closes the ring: with 36 rim points the last triangle is 0, 36, 1.
    for (int i = 0; i < rim; ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % rim});
    Triangles(points, colours, indices);
}

// The hub has the inner colour and the 40 rim points the outer one, so the fill blends outwards.
void AdCardPainter::Disc(eng::Vec2 centre, float radius, eng::Color inner, eng::Color outer) {
    constexpr int kSteps = 40;
    std::vector<eng::Vec2> points{centre};
    std::vector<eng::Color> colours{inner};
    std::vector<int> indices;
    for (int i = 0; i < kSteps; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSteps;
        points.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
        colours.push_back(outer);
        indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % kSteps});
    }
    Triangles(points, colours, indices);
}

// Clockwise from the top, `share` of a full turn.
void AdCardPainter::Arc(eng::Vec2 centre, float radius, float thickness, float share, eng::Color colour) {
    share = std::clamp(share, 0.0f, 1.0f);
    // Segments follow the share to keep the curve equally smooth: a full turn has 48, a quarter
    // 12. The minimum of 1 keeps the division by steps below valid for tiny shares.
    const int steps = std::max(1, static_cast<int>(std::ceil(48 * share)));
    if (share <= 0) return;
    std::vector<eng::Vec2> points;
    std::vector<int> indices;
    for (int i = 0; i <= steps; ++i) {
        // Starts at -90 degrees, the top; growing angles run clockwise with y downwards.
        const float a = -kPi / 2 + 2 * kPi * share * static_cast<float>(i) / static_cast<float>(steps);
        const eng::Vec2 d{std::cos(a), std::sin(a)};
        points.push_back({centre.x + d.x * radius, centre.y + d.y * radius});
        points.push_back({centre.x + d.x * (radius - thickness), centre.y + d.y * (radius - thickness)});
        if (i > 0) {
            // Each step adds an outer point at an even index and an inner one at the odd index
            // after it. For i = 1, b is 2 and the band piece is the triangles 0, 1, 2 and 1, 3, 2.
            const int b = 2 * i;
            indices.insert(indices.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
        }
    }
    Triangles(points, std::vector<eng::Color>(points.size(), colour), indices);
}

}  // namespace plat

// The interface as it is to be drawn this frame: every visible image, text, line and canvas-laid renderer of every
// enabled canvas, lowest sort order first and in hierarchy order within a canvas, with screen rectangles
// (pixels, origin top-left). Reads the widgets only; knows nothing of SDL.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {
class World;
}

namespace plat {

struct UiItem {
    enum class Kind { Image, Text, Bar, Particle, Line };
    Kind kind = Kind::Image;
    eng::Rect rect;                           // pixels from the top-left of the screen
    float scale = 1;                          // canvas units to pixels
    eng::Color colour = eng::Color::White();  // clamped to 0..1
    float glow = 0;  // how far the material's colour goes beyond white (a castable spell slot's shine)
    bool pressed = false;
    bool clipped = false;  // drawn only inside `clip` (pixels, top-left origin): a scrolled list's window
    eng::Rect clip;
    std::string look;  // Image: the sprite's picture ("" draws a plain panel); Bar: the renderer's look

    // Image fill, as the widget defines it; Bar: `amount` is the shown share, from the bottom.
    eng::Image::FillMethod fill = eng::Image::FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float amount = 1;

    // Text.
    std::string text;
    float fontPx = 0;      // the player's text size included
    float baseFontPx = 0;  // the widget's own size: larger text may shrink back towards it to stay in its rect
    eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter;

    // Particle: a particle of an effect placed on a widget, at `rect`'s centre with radius rect.width / 2.

    // Line: a line drawn inside a widget (a spell's rune), its points in pixels, `lineWidth` pixels wide, its
    // colour running from `colour` to `endColour`.
    std::vector<eng::Vec2> points;
    float lineWidth = 0;
    eng::Color endColour = eng::Color::White();
};

class UiView {
public:
    static std::vector<UiItem> Collect(const eng::World& world);
    // Pixels of the canvas units at this scale that a world unit of an interface effect's spread covers.
    static constexpr float kEffectUnitsPerWorldUnit = 120.0f;
};

}  // namespace plat

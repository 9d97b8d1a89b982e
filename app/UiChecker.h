// Checks an interface as the player meets it: every visible element of every enabled canvas, against the safe
// area, the other touch targets, the least target and text sizes and the contrast of text with what lies behind it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace eng {
class World;
}

namespace app {

// What a screen of the game shows, as the checker measured it (rect in pixels from the top-left).
struct UiElement {
    std::string name;
    eng::Rect rect;
    bool interactive = false;
    float textPx = 0;    // 0: holds no text
    float contrast = 0;  // of its text against what lies behind it; 0 when it holds none
};

struct UiProblem {
    std::string element;
    std::string kind;  // "outside", "overlap", "small-target", "small-text", "low-contrast", "overflow"
    std::string detail;
};

struct UiReport {
    std::vector<UiElement> elements;
    std::vector<UiProblem> problems;
};

// The frame as drawn without its text, row 0 at the top: what each caption is read against.
struct UiBackdrop {
    int width = 0;
    int height = 0;
    const uint8_t* rgba = nullptr;  // straight RGBA, 8 bits a channel
};

class UiChecker {
public:
    // The art's rules, in points (Input::PointScale turns them into the screen's pixels).
    static constexpr float kLeastTargetPoints = 64.0f;
    static constexpr float kLeastTextPoints = 18.0f;
    static constexpr float kLeastContrast = 4.5f;

    // Width and height in pixels of a text set at a pixel size, wrapped at a width (the frontend's own measure).
    using Measure = std::function<eng::Vec2(const std::string& text, float px, float wrapWidth)>;

    UiChecker(Measure measure) : measure_(std::move(measure)) {}

    // Without a backdrop the contrast is not judged (reported as 0).
    UiReport Check(const eng::World& world, const UiBackdrop* backdrop) const;

    static float ContrastRatio(eng::Color a, eng::Color b);
    // One screen at one size as `runes ui-check --json` prints it.
    static eng::Json ToJson(const std::string& screen, const std::string& size, const UiReport& report);

private:
    Measure measure_;
};

}  // namespace app

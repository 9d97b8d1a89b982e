/*
 * Walks the canvases from the lowest sorting order up and collects what each draws or lets the
 * player touch, with its rectangle, its letters' place and its turn in the drawing order. Check
 * then drops what lies covered and judges the rest for place, size, overflow, contrast and
 * overlap. The walk has to finish first: the covering test looks up drawing numbers of objects on
 * other canvases, and the overlap test compares targets from different ones. Engine rectangles
 * count y upwards, the collected ones downwards, so each crossing between the two flips y.
 */
#include "app/UiChecker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHitTest.h"

namespace app {

namespace {

// Half a pixel either way is rounding, not a fault.
constexpr float kSlackPx = 0.5f;

// One collected element with the measurements the checks need but the report leaves out. It points
// into the world without owning anything, so it is good only while the world stays unchanged.
struct Found {
    const eng::GameObject* obj = nullptr;
    UiElement element;
    eng::Rect fullRect;     // before any scrolling window cut it
    eng::Rect glyphs;       // where its text's letters lie
    eng::Rect shownGlyphs;  // the part of them a scrolling window leaves in view
    float widestWord = 0;
    eng::Color textColour;
    bool hasText = false;
    int order = 0;
};

// A disabled canvas hides the canvases nested under it too, so the whole parent chain is searched,
// starting with the canvas's own object. Inactive objects are left to Visit.
bool CanvasShown(const eng::Canvas& canvas) {
    for (const eng::Transform* t = &canvas.gameObject().transform(); t; t = t->parent())
        if (const eng::Canvas* c = t->gameObject().GetComponent<eng::Canvas>())
            if (!c->enabled()) return false;
    return true;
}

// Rectangles that don't meet give a zero width or height, not a negative one: x spans 0-10 and
// 20-25 give x 20, width 0. The other side can still be positive, so callers have to test both.
eng::Rect Intersect(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// With the slack, an inner right edge at 100.4 still fits an outer one at 100, while 100.6 does
// not.
bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.x >= outer.x - kSlackPx && inner.y >= outer.y - kSlackPx &&
           inner.x + inner.width <= outer.x + outer.width + kSlackPx &&
           inner.y + inner.height <= outer.y + outer.height + kSlackPx;
}

// Strict: the search starts at the parent, so an object is not its own ancestor. Covered relies on
// this to tell a button from one nested inside it.
bool IsAncestor(const eng::GameObject* above, const eng::GameObject* below) {
    for (const eng::Transform* t = below->transform().parent(); t; t = t->parent())
        if (&t->gameObject() == above) return true;
    return false;
}

// Same object or one inside the other, at any depth; siblings are not related.
bool Related(const eng::GameObject* a, const eng::GameObject* b) {
    return a == b || IsAncestor(a, b) || IsAncestor(b, a);
}

// Undoes the sRGB curve, since luminance has to be summed from linear light.
float Channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Relative luminance, 0 for black to 1 for white. Alpha is ignored, so a translucent colour has to
// go through Over first.
float Luminance(eng::Color c) {
    return 0.2126f * Channel(eng::Clamp01(c.r)) + 0.7152f * Channel(eng::Clamp01(c.g)) +
           0.0722f * Channel(eng::Clamp01(c.b));
}

// Three significant digits, not three decimals: 43.256 reads 43.3.
std::string Number(float v) {
    std::ostringstream s;
    s.precision(3);
    s << v;
    return s.str();
}

// Where a text's letters lie inside its rect, as the frontend places them.
eng::Rect PlaceGlyphs(const eng::Rect& rect, eng::Vec2 size, eng::TextAnchor alignment) {
    // Relies on the enum running row by row from upper left. Value 5 gives column 2, row 1: the
    // full spare width goes to the left and half the spare height above. When the text is larger
    // than the rect the spare is negative, so centred text spills equally on both sides.
    const int a = static_cast<int>(alignment);
    const int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
    const float x = rect.x + (rect.width - size.x) * 0.5f * static_cast<float>(column);
    const float y = rect.y + (rect.height - size.y) * 0.5f * static_cast<float>(row);
    return {x, y, size.x, size.y};
}

// Depth-first walk of one canvas. The output list and the drawing numbers belong to the caller and
// carry on from canvas to canvas; the clipping state starts afresh with each Walk.
struct Walk {
    const eng::World& world;
    const UiChecker::Measure& measure;
    float screenHeight;
    std::vector<Found>& out;
    std::map<const eng::GameObject*, int>& drawOrder;
    // While this is false, clip holds nothing meaningful.
    bool clipped = false;
    eng::Rect clip;

    // Turns a bottom-up rectangle into a top-down one: on a screen 1000 high, y 100 with height 50
    // becomes y 850.
    eng::Rect ToScreen(const eng::Rect& r) const { return {r.x, screenHeight - (r.y + r.height), r.width, r.height}; }

    void Visit(const eng::GameObject& obj, const eng::Canvas& root) {
        if (!obj.activeInHierarchy()) return;
        const eng::Canvas* own = obj.GetComponent<eng::Canvas>();
        if (own && own != &root) return;  // a nested canvas is walked as a layer of its own
        // The right side is evaluated before the entry is inserted, so numbering starts at 0.
        // Objects that draw nothing get a number as well, and parents come before their children.
        drawOrder[&obj] = static_cast<int>(drawOrder.size());
        const eng::RectTransform* rt = obj.GetComponent<eng::RectTransform>();
        // Comes before the object's own mask is applied: a mask cuts its children, while its own
        // element is cut only by masks further up.
        if (rt) Consider(obj, *rt);
        // Saved here and put back after the children, so that a mask doesn't leak to the siblings
        // visited next.
        const bool wasClipped = clipped;
        const eng::Rect wasClip = clip;
        if (const eng::RectMask* mask = obj.GetComponent<eng::RectMask>(); mask && mask->enabled() && rt) {
            const eng::Rect window = ToScreen(rt->ScreenRect());
            // Nested windows only ever narrow: a child shows where all the masks above it overlap.
            clip = clipped ? Intersect(clip, window) : window;
            clipped = true;
        }
        for (const eng::Transform* child : obj.transform().children()) Visit(child->gameObject(), root);
        clipped = wasClipped;
        clip = wasClip;
    }

    // Records the object if it shows a picture or words or takes input. An enabled button with no
    // picture of its own still counts, because a finger can hit it.
    void Consider(const eng::GameObject& obj, const eng::RectTransform& rt) {
        const eng::Image* img = obj.GetComponent<eng::Image>();
        const bool picture = img && img->enabled() && img->color.a > 0.003f &&
                             (img->fillMethod == eng::Image::FillMethod::None || img->fillAmount() > 0);
        const eng::Text* text = obj.GetComponent<eng::Text>();
        const bool words = text && text->enabled() && !text->text.empty() && text->color.a > 0.003f;
        const eng::Button* button = obj.GetComponent<eng::Button>();
        const eng::InputField* field = obj.GetComponent<eng::InputField>();
        const bool interactive = (button && button->enabled()) || (field && field->enabled());
        if (!picture && !words && !interactive) return;
        Found f;
        f.obj = &obj;
        f.order = drawOrder[&obj];
        f.fullRect = ToScreen(rt.ScreenRect());
        const eng::Rect shown = clipped ? Intersect(f.fullRect, clip) : f.fullRect;
        // Applies only under a mask; an unmasked element of zero size is kept and judged.
        if (clipped && (shown.width <= 0 || shown.height <= 0)) return;  // scrolled out of its window
        f.element.name = obj.name();
        f.element.rect = shown;
        f.element.interactive = interactive;
        if (words) {
            const eng::Canvas* canvas = obj.GetComponentInParent<eng::Canvas>();
            // Font sizes are in canvas units: size 20 under a scale factor of 1.5 is 30 pixels.
            const float px = static_cast<float>(text->fontSize) * (canvas ? canvas->scaleFactor() : 1.0f);
            f.hasText = true;
            f.textColour = text->color;
            f.element.textPx = px;
            // Wrapped and placed by the uncut rect, because scrolling moves the text without
            // laying it out again.
            f.glyphs = PlaceGlyphs(f.fullRect, measure(text->text, px, f.fullRect.width), text->alignment);
            f.shownGlyphs = clipped ? Intersect(f.glyphs, clip) : f.glyphs;
            // A word wider than the rect is broken in the middle when the text wraps.
            std::istringstream words(text->text);
            // Each word is measured on its own, split at white space; the widest is later compared
            // with the rect's width.
            for (std::string word; words >> word;) f.widestWord = std::max(f.widestWord, measure(word, px, 0).x);
        }
        out.push_back(std::move(f));
    }
};

// The median colour of the backdrop under `area`; false when none of it is on the screen.
bool BackdropColour(const UiBackdrop& backdrop, const eng::Rect& area, eng::Color* colour) {
    // Rounded outwards to whole pixels, then cut to the picture, which also keeps the reads below
    // inside the buffer.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.y)));
    const int x1 = std::min(backdrop.width, static_cast<int>(std::ceil(area.x + area.width)));
    const int y1 = std::min(backdrop.height, static_cast<int>(std::ceil(area.y + area.height)));
    if (x0 >= x1 || y0 >= y1) return false;
    std::vector<std::pair<float, eng::Color>> samples;
    // A caption's area is small, but a title over the whole screen need not read every pixel.
    const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<float>((x1 - x0) * (y1 - y0)) / 4096.0f)));
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
            const uint8_t* p =
                backdrop.rgba +
                (static_cast<size_t>(y) * static_cast<size_t>(backdrop.width) + static_cast<size_t>(x)) * 4;
            const eng::Color c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
            samples.emplace_back(Luminance(c), c);
        }
    // The median is a colour really present behind the text, where a mean could blend light and
    // dark into one that isn't. nth_element finds it without a full sort; the early return above
    // guarantees at least one sample.
    auto mid = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), mid, samples.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    *colour = mid->second;
    return true;
}

eng::Color Over(eng::Color top, eng::Color below) {
    const float a = eng::Clamp01(top.a);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

// Something drawn later than `f` takes the touches at its centre: `f` lies under a panel or a dialog.
bool Covered(const eng::World& world, const Found& f, const std::map<const eng::GameObject*, int>& orders,
             float screenHeight) {
    // Flipped back to bottom-up for the hit test. The centre is that of the visible part, so a
    // half-scrolled button is probed where it can be touched.
    const eng::Vec2 centre{f.element.rect.x + f.element.rect.width * 0.5f,
                           screenHeight - (f.element.rect.y + f.element.rect.height * 0.5f)};
    if (f.element.interactive) {
        // A button or field is judged by who gets the touch. An unrelated button there covers it,
        // and so does one nested inside it, but a button it sits in does not. With no button hit,
        // an input field counts as open, and anything else is covered only if something takes the
        // touch.
        const eng::Button* button = eng::UIHitTest::ButtonAt(world, centre);
        if (!button) return !f.obj->GetComponent<eng::InputField>() && eng::UIHitTest::TopAt(world, centre);
        return !Related(&button->gameObject(), f.obj) || IsAncestor(f.obj, &button->gameObject());
    }
    // Pictures and text are covered only by an unrelated object with a higher drawing number; an
    // object the walk never numbered doesn't count.
    const eng::GameObject* top = eng::UIHitTest::TopAt(world, centre);
    if (!top || Related(top, f.obj)) return false;
    const auto it = orders.find(top);
    return it != orders.end() && it->second > f.order;
}

}  // namespace

// Symmetric, from 1 for equal luminance to 21 for black on white (1.05 / 0.05). The 0.05 also
// keeps the divisor above zero.
float UiChecker::ContrastRatio(eng::Color a, eng::Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

UiReport UiChecker::Check(const eng::World& world, const UiBackdrop* backdrop) const {
    std::vector<eng::Canvas*> canvases;
    world.FindAll<eng::Canvas>(canvases);
    // Stable, so canvases with equal sorting order keep the order FindAll gave them and the
    // drawing numbers don't shuffle.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const eng::Canvas* a, const eng::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const float screenHeight = static_cast<float>(world.input.screenHeight);
    std::vector<Found> found;
    std::map<const eng::GameObject*, int> orders;
    for (const eng::Canvas* canvas : canvases) {
        if (!CanvasShown(*canvas)) continue;
        Walk walk{world, measure_, screenHeight, found, orders, false, {}};
        walk.Visit(canvas->gameObject(), *canvas);
    }

    const float point = world.input.PointScale();
    const eng::Rect safeUp = eng::Canvas::SafeScreenRect(world.input);
    const eng::Rect screen{0, 0, static_cast<float>(world.input.screenWidth), screenHeight};
    const eng::Rect safe{safeUp.x, screenHeight - (safeUp.y + safeUp.height), safeUp.width, safeUp.height};
    UiReport report;
    // Points into found, which must not grow or be reordered from here on.
    std::vector<const Found*> targets;
    auto problem = [&report](const Found& f, const char* kind, const std::string& detail) {
        report.problems.push_back({f.element.name, kind, detail});
    };
    for (Found& f : found) {
        // Covered elements leave the report altogether, so controls under an open dialog raise no
        // problems and no overlaps.
        if (Covered(world, f, orders, screenHeight)) continue;
        // Contrast stays 0 when it can't be measured, and the low-contrast test below skips 0. It
        // has to be set before the element is copied into the report.
        if (f.hasText && backdrop) {
            eng::Color behind;
            if (BackdropColour(*backdrop, f.shownGlyphs, &behind))
                f.element.contrast = ContrastRatio(Over(f.textColour, behind), behind);
        }
        report.elements.push_back(f.element);
        const UiElement& e = f.element;
        // A target over the whole screen is a catcher of stray touches (a card that takes every touch), not
        // a control to aim at.
        const bool catcher = Inside(screen, e.rect);
        if (e.interactive && !catcher) {
            targets.push_back(&f);
            if (!Inside(e.rect, safe)) problem(f, "outside", "touch target runs outside the safe area");
            // Size is judged on the uncut rect, so a button half scrolled out isn't called small.
            // At 1.5 pixels a point the least is 96, and 95.5 still passes.
            const float least = kLeastTargetPoints * point;
            if (f.fullRect.width < least - kSlackPx || f.fullRect.height < least - kSlackPx)
                problem(f, "small-target",
                        Number(f.fullRect.width) + "x" + Number(f.fullRect.height) + " px, under " + Number(least));
        }
        // Letters a scrolling window hides entirely are not read here.
        if (!f.hasText || f.shownGlyphs.width <= 0 || f.shownGlyphs.height <= 0) continue;
        if (!Inside(f.shownGlyphs, safe)) problem(f, "outside", "text runs outside the safe area");
        // Letters taller than their rect spill over what lies above and below it.
        if (f.glyphs.height > f.fullRect.height + 2 || f.glyphs.width > f.fullRect.width + 2)
            problem(f, "overflow",
                    "text needs " + Number(f.glyphs.width) + "x" + Number(f.glyphs.height) + " px in a rect of " +
                        Number(f.fullRect.width) + "x" + Number(f.fullRect.height));
        else if (f.widestWord > f.fullRect.width + 2)
            problem(f, "overflow",
                    "a word needs " + Number(f.widestWord) + " px in a rect " + Number(f.fullRect.width) +
                        " wide: it breaks in the middle");
        // The small allowance absorbs float error, so text at exactly 18 points passes.
        if (e.textPx < kLeastTextPoints * point - 0.01f)
            problem(f, "small-text", Number(e.textPx) + " px, under " + Number(kLeastTextPoints * point));
        if (backdrop && e.contrast > 0 && e.contrast < kLeastContrast)
            problem(f, "low-contrast", Number(e.contrast) + ":1 against what lies behind");
    }
    // Each pair is compared once, and the problem is filed under the target collected first.
    // Nested targets are let through.
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const Found& a = *targets[i];
            const Found& b = *targets[j];
            if (Related(a.obj, b.obj)) continue;
            // Uses the visible parts, and both sides must exceed one pixel, so neighbours that
            // merely touch pass.
            const eng::Rect both = Intersect(a.element.rect, b.element.rect);
            if (both.width > 1 && both.height > 1) problem(a, "overlap", "overlaps touch target " + b.element.name);
        }
    return report;
}

eng::Json UiChecker::ToJson(const std::string& screen, const std::string& size, const UiReport& report) {
    eng::Json elements = eng::Json::array();
    for (const UiElement& e : report.elements) {
        eng::Json rect = eng::Json::array();
        // Rounded as double, since a float such as 12.3 would print with a long tail of digits
        // once widened.
        for (float v : {e.rect.x, e.rect.y, e.rect.width, e.rect.height})
            rect.push_back(std::round(static_cast<double>(v) * 10) / 10);
        elements.push_back({{"name", e.name},
                            {"rect", rect},
                            {"interactive", e.interactive},
                            {"textPx", std::round(static_cast<double>(e.textPx) * 10) / 10},
                            {"contrast", std::round(static_cast<double>(e.contrast) * 100) / 100}});
    }
    eng::Json problems = eng::Json::array();
    for (const UiProblem& p : report.problems)
        problems.push_back({{"element", p.element}, {"kind", p.kind}, {"detail", p.detail}});
    return {{"screen", screen}, {"size", size}, {"elements", elements}, {"problems", problems}};
}

}  // namespace app

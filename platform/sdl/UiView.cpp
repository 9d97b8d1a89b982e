/*
 * Turns the world's canvases into one flat list of draw items in painting order, so that later
 * items cover earlier ones. Collect sorts the canvases and starts a Walker at each visible one.
 * The walk goes depth first, handing down the nearest rect and the pressed state, and adds an
 * object's own items before those of its children. Rects come from the layout with y up and are
 * flipped to a top-left origin on the way. The clip window is shared state of the walk, so Visit
 * has to put it back after each subtree.
 */
#include "platform/sdl/UiView.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"

namespace plat {

namespace {

// A canvas draws only while it and every canvas above it are enabled.
bool CanvasVisible(const eng::Canvas& canvas) {
    // Climbs from the canvas itself to the top of the hierarchy; objects without a canvas are
    // passed over. Whether the objects are active is not tested here but in Visit.
    for (const eng::Transform* t = &canvas.gameObject().transform(); t; t = t->parent())
        if (const eng::Canvas* c = t->gameObject().GetComponent<eng::Canvas>())
            if (!c->enabled()) return false;
    return true;
}

eng::Color Clamped(eng::Color c) {
    return {eng::Clamp01(c.r), eng::Clamp01(c.g), eng::Clamp01(c.b), eng::Clamp01(c.a)};
}

eng::Color Times(eng::Color a, eng::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// One walk over one canvas. Its methods are const but append to the shared list through `out`, and
// the mutable clip fields change as masks are entered and left.
struct Walker {
    const eng::Canvas& root;
    float height;
    float textScale;
    std::vector<UiItem>& out;
    // The window every item pushed now is drawn inside, while a mask encloses the walk.
    mutable bool clipped = false;
    mutable eng::Rect clip;

    void Push(UiItem item) const {
        item.clipped = clipped;
        item.clip = clip;
        out.push_back(std::move(item));
    }

    // Rects that do not meet give a size of zero, not a negative one. Spans 0..100 and 80..130
    // overlap in 80..100, width 20; 0..100 and 150..200 give width 0.
    static eng::Rect Overlap(const eng::Rect& a, const eng::Rect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }

    // The bottom-left origin becomes top-left: on a screen 960 high, a rect at y 100 and 50 tall
    // lands at 960 - 150 = 810.
    eng::Rect ToScreen(const eng::Rect& r) const { return {r.x, height - (r.y + r.height), r.width, r.height}; }

    bool Pressed(const eng::GameObject& obj) const {
        const eng::Button* b = obj.GetComponent<eng::Button>();
        // A button that is not interactable does not look pressed, even if its flag is set.
        return b && b->pressed && b->interactable;
    }

    void Image(const eng::Image& img, const eng::RectTransform& rt, float scale, bool pressed) const {
        UiItem item;
        item.kind = UiItem::Kind::Image;
        item.rect = ToScreen(rt.ScreenRect());
        item.scale = scale;
        const eng::Color material = img.sharedMaterial().color();
        // Brightness above 1 is split off as glow and the tint is clamped. A material of (2, 1,
        // 0.5) gives glow 1 and tint (1, 1, 0.5), which then multiplies the image's own colour.
        const float peak = std::max({material.r, material.g, material.b});
        item.glow = std::max(0.0f, peak - 1.0f);
        item.colour = Clamped(Times(img.color, Clamped(material)));
        if (item.colour.a <= 0.003f) return;
        item.look = img.sprite ? img.sprite->name : "";
        item.fill = img.fillMethod;
        item.fillOrigin = img.fillOrigin;
        item.fillClockwise = img.fillClockwise;
        item.amount = img.fillAmount();
        // The amount matters only with a fill method; an image without one is kept even at amount
        // 0.
        if (item.fill != eng::Image::FillMethod::None && item.amount <= 0) return;
        item.pressed = pressed;
        Push(std::move(item));
    }

    void Text(const eng::Text& text, const eng::RectTransform& rt, float scale, bool pressed) const {
        if (text.text.empty() || text.color.a <= 0.003f) return;
        UiItem item;
        item.kind = UiItem::Kind::Text;
        item.rect = ToScreen(rt.ScreenRect());
        item.scale = scale;
        item.colour = Clamped(text.color);
        item.text = text.text;
        // Both sizes are kept so the drawing can shrink enlarged text. Font size 30 at scale 1.5
        // gives a base of 45 pixels, and a text scale of 1.2 makes it 54.
        item.baseFontPx = static_cast<float>(text.fontSize) * scale;
        item.fontPx = item.baseFontPx * textScale;
        item.alignment = text.alignment;
        item.pressed = pressed;
        Push(std::move(item));
    }

    // A renderer laid out by a rect draws its material's bar: "_Tint" colours it, "_FillAmount" is the share
    // hidden from the top.
    void Bar(const eng::MeshRenderer& r, const eng::RectTransform& rt, float scale) const {
        const eng::Material& m = r.sharedMaterial();
        UiItem item;
        item.kind = UiItem::Kind::Bar;
        item.rect = ToScreen(rt.ScreenRect());
        item.scale = scale;
        item.look = r.look;
        item.colour = Clamped(m.HasProperty("_Tint") ? m.GetColor("_Tint") : m.color());
        // The hidden share becomes the shown one: a `_FillAmount` of 0.25 shows 0.75 of the bar.
        // Without the property the bar is full.
        item.amount = m.HasProperty("_FillAmount") ? eng::Clamp01(1.0f - m.GetFloat("_FillAmount")) : 1.0f;
        Push(std::move(item));
    }

    // A line kept in its widget's own space: points in the rect's unit square (y up), width in canvas units.
    void Line(const eng::LineRenderer& line, const eng::RectTransform& rt, float scale) const {
        // World-space lines belong to the scene, not the interface, and a single point makes no
        // line.
        if (line.useWorldSpace || line.positionCount() < 2) return;
        const eng::Rect r = ToScreen(rt.ScreenRect());
        UiItem item;
        item.kind = UiItem::Kind::Line;
        item.rect = r;
        item.scale = scale;
        item.colour = Clamped(line.startColor);
        item.endColour = Clamped(line.endColor);
        item.lineWidth = line.width * scale;
        // In a rect at (100, 200) sized 50 x 80, the point (0.5, 0.25) lands at (125, 260): y is
        // flipped within the rect.
        for (const eng::Vec3& p : line.GetPositions())
            item.points.push_back({r.x + p.x * r.width, r.y + (1 - p.y) * r.height});
        out.push_back(std::move(item));
    }

    // Maps a world-space effect onto a widget: each particle's offset from its emitter is scaled
    // to pixels and laid around the centre of the anchor rect, with y flipped. Without a rect on
    // the object or above it nothing is drawn.
    void Particles(const eng::ParticleSystem& ps, const eng::RectTransform* anchor, float scale) const {
        if (!anchor || ps.particles().empty()) return;
        const eng::Rect r = ToScreen(anchor->ScreenRect());
        const eng::Vec2 origin = r.center();
        const eng::Vec3 emitter = ps.gameObject().transform().position();
        const float unit = UiView::kEffectUnitsPerWorldUnit * scale;
        for (const eng::Particle& p : ps.particles()) {
            // A particle without a lifetime counts as finished, which avoids dividing by zero and
            // leaves it fully transparent.
            const float life = p.lifetime > 0 ? eng::Clamp01(p.age / p.lifetime) : 1.0f;
            UiItem item;
            item.kind = UiItem::Kind::Particle;
            const eng::Vec3 d = p.position - emitter;
            // Size 0.1 at scale 1 starts with a radius of 6 pixels. Halfway through life it is 4.8
            // with alpha at 0.75, and at the end 3.6 with alpha 0. The 1.5 pixel floor keeps small
            // ones visible.
            const float radius = std::max(1.5f, ps.startSize * 0.5f * unit * (1 - 0.4f * life));
            item.rect = {origin.x + d.x * unit - radius, origin.y - d.y * unit - radius, radius * 2, radius * 2};
            item.colour = Clamped(ps.startColor);
            item.colour.a *= 1 - life * life;
            item.look = ps.look.empty() ? "spark" : ps.look;
            item.scale = scale;
            Push(std::move(item));
        }
    }

    // An inactive object ends the walk for its whole subtree. An object without a rect of its own
    // passes on its parent's; images, texts and particles may use that inherited rect, while bars,
    // lines and masks need their own.
    void Visit(const eng::GameObject& obj, const eng::RectTransform* parentRect, bool pressedAbove) const {
        if (!obj.activeInHierarchy()) return;
        const eng::Canvas* own = obj.GetComponent<eng::Canvas>();
        if (own && own != &root) return;  // a nested canvas is a layer of its own
        const float scale = root.scaleFactor();
        const eng::RectTransform* rt = obj.GetComponent<eng::RectTransform>();
        const eng::RectTransform* layout = rt ? rt : parentRect;
        // A pressed button darkens everything drawn on it, its caption included.
        const bool pressed = pressedAbove || Pressed(obj);
        if (layout) {
            if (const eng::Image* img = obj.GetComponent<eng::Image>(); img && img->enabled())
                Image(*img, *layout, scale, pressed);
            if (const eng::MeshRenderer* mr = obj.GetComponent<eng::MeshRenderer>(); mr && mr->enabled() && rt)
                Bar(*mr, *rt, scale);
            if (const eng::Text* text = obj.GetComponent<eng::Text>(); text && text->enabled())
                Text(*text, *layout, scale, pressed);
            if (const eng::LineRenderer* line = obj.GetComponent<eng::LineRenderer>(); line && line->enabled() && rt)
                Line(*line, *rt, scale);
        }
        if (const eng::ParticleSystem* ps = obj.GetComponent<eng::ParticleSystem>()) Particles(*ps, layout, scale);
        const bool wasClipped = clipped;
        const eng::Rect wasClip = clip;
        // The mask is set after the object's own items were added, so it limits only the children.
        // Nested masks can only narrow the window.
        if (const eng::RectMask* mask = obj.GetComponent<eng::RectMask>(); mask && mask->enabled() && rt) {
            const eng::Rect own = ToScreen(rt->ScreenRect());
            clip = clipped ? Overlap(clip, own) : own;
            clipped = true;
        }
        for (const eng::Transform* child : obj.transform().children()) Visit(child->gameObject(), layout, pressed);
        // Restored so that siblings visited next are not cut by this object's mask.
        clipped = wasClipped;
        clip = wasClip;
    }
};

}  // namespace

std::vector<UiItem> UiView::Collect(const eng::World& world) {
    std::vector<UiItem> items;
    std::vector<eng::Canvas*> canvases;
    world.FindAll<eng::Canvas>(canvases);
    // Stable, so canvases with equal sorting order keep the order in which FindAll returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const eng::Canvas* a, const eng::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const float height = static_cast<float>(world.input.screenHeight);
    for (const eng::Canvas* canvas : canvases) {
        if (!CanvasVisible(*canvas)) continue;
        Walker walker{*canvas, height, world.textScale, items, false, {}};
        walker.Visit(canvas->gameObject(), nullptr, false);
    }
    return items;
}

}  // namespace plat

/*
 * Assembles the attune screen's widgets and wires them into the AttuneUIManager it puts on the
 * root. Data flows one way here: the builder fills the manager's refs to the title, rune, status,
 * pad, live line and drawing slots, and the manager later writes through them. The buttons call
 * back into the manager, while strokes on the pad reach it through the touch input rather than
 * through a widget. Positions are offsets from the anchors in canvas units, so the bands fit
 * together by arithmetic, and moving one means checking its neighbours.
 */
#include "game/tower/spells/AttuneScreen.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/tower/spells/AttuneUIManager.h"
#include "game/tower/spells/RuneDiagram.h"
#include "game/tower/spells/SpellScreens.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/WidgetParts.h"

namespace {

using widgets::Caption;
using widgets::Picture;
using widgets::Place;
using widgets::Stretch;
using widgets::Widget;

const eng::Color kAttunePad{0.09f, 0.07f, 0.12f, 1};
const eng::Color kAttuneInk{0.93f, 0.72f, 0.33f, 1};
const eng::Color kAttuneDrawing{0.75f, 0.86f, 1.0f, 1};
const eng::Color kAttuneAmber{0.93f, 0.72f, 0.33f, 1};

eng::Text& AttuneLabel(eng::GameObject* obj, const std::string& text, int size, eng::Color colour,
                       eng::TextAnchor align) {
    eng::Text& t = Caption(obj, text, size, colour);
    t.alignment = align;
    return t;
}

// A line in the unit square of `obj`'s rect, as the rune diagram draws.
eng::LineRenderer& AttuneUnitLine(eng::GameObject* obj, float width, eng::Color colour) {
    // Local space lets the 0 to 1 points from FitToSquare fill the rect wherever the widget
    // stands; world space would draw them as a tiny figure near the origin.
    auto& line = obj->AddComponent<eng::LineRenderer>();
    line.useWorldSpace = false;
    line.width = width;
    line.startColor = colour;
    line.endColor = colour.WithAlpha(0.7f);
    return line;
}

// The label is a stretched child named after the button plus "Text", so it follows the button's
// rect, and the name passed in must be unique on the screen if the button is to be found by it.
template <class F>
void AttuneButton(eng::World& w, const std::string& name, eng::GameObject* parent, const Place& place,
                  const std::string& text, eng::Color colour, F action) {
    eng::GameObject* obj = Widget(w, name, parent, place);
    Picture(obj, colour, true);
    obj->AddComponent<eng::Button>().onClick.AddListener(std::move(action));
    const std::string textName = name + "Text";
    AttuneLabel(Widget(w, textName, obj, Stretch()), text, 42, palette::kInk, eng::TextAnchor::MiddleCenter);
}

// Fills the manager's m_Drawings and m_DrawingScores slot by slot; the manager uses the same index
// for a drawing and its score.
void AttuneDrawings(eng::World& w, eng::GameObject* root, AttuneUIManager& screen) {
    for (size_t i = 0; i < AttuneUIManager::kDrawings; ++i) {
        // The slots stand at x = -300, 0 and 300; with frames 250 wide that leaves gaps of 50.
        const float x = -300.0f + 300.0f * static_cast<float>(i);
        eng::GameObject* frame = Widget(w, "AttuneDrawing" + std::to_string(i), root,
                                        {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 298}, {250, 250}});
        Picture(frame, kAttunePad);
        // Stretched with a size of -40, the line's area is 210 by 210 inside the 250 frame, which
        // keeps the stroke's width off the edge.
        eng::GameObject* inner =
            Widget(w, "AttuneDrawingLine" + std::to_string(i), frame, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-40, -40}});
        screen.m_Drawings[i] = &AttuneUnitLine(inner, 8, kAttuneDrawing);
        // The score spans heights 224 to 294, between the buttons, which end at 30 + 192 = 222,
        // and the frame, which starts at 298.
        screen.m_DrawingScores[i] = &AttuneLabel(Widget(w, "AttuneDrawingScore" + std::to_string(i), root,
                                                        {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 224}, {280, 70}}),
                                                 "", 38, palette::kPale, eng::TextAnchor::MiddleCenter);
    }
}

}  // namespace

eng::GameObject* BuildAttuneScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    eng::Text* title = nullptr;
    eng::GameObject* root = spellscreens::Screen(world, attunescreen::kScreen, canvas, "Attune", &title);
    auto& screen = root->AddComponent<AttuneUIManager>();
    screen.m_Title = title;

    RuneDiagram& rune =
        spellscreens::Rune(world, "AttuneRune", root, {{0, 1}, {0, 1}, {0, 1}, {40, -204}, {300, 300}}, 12, content);
    screen.m_Rune = &rune;
    // Two lines under the rune: the hint wraps there rather than spilling onto the pad.
    AttuneLabel(Widget(world, "AttuneRuneHint", root, {{0, 1}, {0, 1}, {0, 1}, {40, -510}, {300, 140}}),
                "Begin at the ring", 32, palette::kPale, eng::TextAnchor::MiddleCenter);
    // Stretched to the screen's right edge, which a narrow phone brings in.
    screen.m_Status =
        &AttuneLabel(Widget(world, "AttuneStatus", root, {{0, 1}, {1, 1}, {0, 1}, {370, -204}, {-400, 300}}), "", 40,
                     palette::kPale, eng::TextAnchor::MiddleLeft);

    // The manager tests where a drag began against this rect, so its size is the area where a
    // stroke may start, not just a backdrop.
    eng::GameObject* pad =
        Widget(world, attunescreen::kPad, root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -52}, {840, 600}});
    Picture(pad, kAttunePad, true);
    screen.m_Pad = pad->GetComponent<eng::RectTransform>();
    AttuneLabel(Widget(world, "AttunePadHint", pad, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {0, 72}}), "Draw here", 32,
                {0.74f, 0.7f, 0.86f, 1}, eng::TextAnchor::MiddleCenter);
    // The square's top lies at -38 + 260 = 222 above the pad's centre, exactly where the hint ends
    // (300 - 6 - 72), and its bottom at -298, just inside the pad's -300.
    eng::GameObject* live =
        Widget(world, "AttuneLiveLine", pad, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -38}, {520, 520}});
    screen.m_LiveLine = &AttuneUnitLine(live, 12, kAttuneInk);

    AttuneDrawings(world, root, screen);

    // The click handlers outlive this function, so they hold a ref and look the manager up at each
    // press instead of keeping the local reference.
    eng::Ref<AttuneUIManager> self(&screen);
    AttuneButton(world, attunescreen::kForgetButton, root, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-215, 30}, {400, 192}},
                 AttuneUIManager::kForgetText, {0.8f, 0.6f, 0.45f, 1}, [self] {
                     if (AttuneUIManager* s = self.get()) s->ForgetAttunement();
                 });
    AttuneButton(world, attunescreen::kBackButton, root, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {215, 30}, {400, 192}},
                 "Spell Book", kAttuneAmber, [self] {
                     if (AttuneUIManager* s = self.get()) TowerScreens::Open(s->world(), "spells");
                 });
    // Must stay after the wiring: Restart, which OnEnable calls, skips refs that are still empty,
    // so enabling the screen earlier would leave the title, status and rune unfilled.
    root->SetActive(true);
    return root;
}

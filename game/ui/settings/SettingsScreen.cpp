/*
 * Assembles two full-canvas overlays around the same SettingsPanel rows, plus the gear button that
 * leads to the settings. The builders only create objects and attach listeners: toggling and
 * repainting stay in the panel, and what opening or resuming does is left to the callbacks passed
 * in.
 */
#include "game/ui/settings/SettingsScreen.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/ui/SlideIn.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/WidgetParts.h"
#include "game/ui/settings/SettingsPanel.h"

namespace {

using widgets::Caption;
using widgets::Picture;
using widgets::Stretch;
using widgets::Widget;

constexpr float kSettingsTitleTop = 200;  // below the screen's close control
constexpr float kSettingsRowsTop = 340;

void SettingsTitle(eng::World& world, eng::GameObject* parent, const char* name) {
    // The title's top edge is 200 - 60 = 140 units down; at 110 tall it ends at 250, which leaves
    // 90 above the rows at 340.
    Caption(Widget(world, name, parent, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -kSettingsTitleTop + 60}, {-80, 110}}),
            "Settings", 72, palette::kGold);
}

}  // namespace

eng::GameObject* SettingsScreen::Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& /*content*/) {
    eng::GameObject* screen = Widget(world, "SettingsScreen", canvas, Stretch());
    Picture(screen, palette::kBacking, true);
    SettingsTitle(world, screen, "SettingsTitle");
    SettingsPanel::Build(world, screen, kSettingsRowsTop);
    return screen;
}

void SettingsScreen::BuildGear(eng::World& world, eng::GameObject* bar, std::function<void()> open) {
    eng::GameObject* gear = Widget(world, "SettingsButton", bar, {{0, 0}, {0, 0}, {0, 1}, {18, -14}, {192, 192}});
    Picture(gear, {0.2f, 0.12f, 0.07f, 0.96f}, true);
    Caption(Widget(world, "SettingsGlyph", gear, Stretch()), "\u2699", 120, palette::kGold);
    auto& button = gear->AddComponent<eng::Button>();
    // An empty function is not registered, so the gear can be built without an action.
    if (open) button.onClick.AddListener(std::move(open));
}

eng::GameObject* SettingsScreen::BuildPause(eng::World& world, eng::GameObject* canvas, std::function<void()> resume) {
    eng::GameObject* pause = Widget(world, "PausePanel", canvas, Stretch());
    Picture(pause, {palette::kBacking.r, palette::kBacking.g, palette::kBacking.b, 0.97f}, true);
    eng::GameObject* card = Widget(world, "PauseCard", pause, Stretch());
    // SlideIn is given the card and not the pause object, which keeps the full-screen cover out of
    // the movement.
    card->AddComponent<SlideIn>().offset = {0, -120};
    Caption(Widget(world, "PauseTitle", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -kSettingsTitleTop + 60}, {-80, 110}}),
            "Paused", 72, palette::kGold);
    SettingsPanel::Build(world, card, kSettingsRowsTop);
    // Hung from the bottom edge and reaching 160 + 190 = 350 units up, while the rows end 340 + 4
    // * 216 + 192 = 1396 below the top. The two stay apart only on a card taller than 1746 units,
    // so another row needs this sum checked again.
    eng::GameObject* resumeButton =
        Widget(world, "ResumeButton", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 160}, {620, 190}});
    Picture(resumeButton, palette::kButton, true);
    Caption(Widget(world, "ResumeLabel", resumeButton, Stretch()), "Resume", 60, palette::kInk);
    auto& button = resumeButton->AddComponent<eng::Button>();
    if (resume) button.onClick.AddListener(std::move(resume));
    // Hidden last, once the whole tree is built; the caller activates the returned object to show
    // it.
    pause->SetActive(false);
    return pause;
}

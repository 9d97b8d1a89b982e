/*
 * Drives the settings rows and the battle HUD in a real world and checks what the player would see
 * and touch. A SettingsRoom fixes the phone shape, builds the interface and steps the world. The
 * tests then change a setting, either by pressing its row or through SettingsPanel::Toggle, and
 * step again before reading rectangles, texts and colours. Some tests repeat this at two phone
 * shapes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/fx/AudioManager.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/SettingsStore.h"
#include "game/ui/WidgetParts.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HudBuilder.h"
#include "game/ui/settings/ElementMark.h"
#include "game/ui/settings/ElementPalette.h"
#include "game/ui/settings/SettingsApplier.h"
#include "game/ui/settings/SettingsPanel.h"
#include "game/ui/settings/SettingsScreen.h"
#include "services/CloudSaveService.h"

namespace {

using SettingRow = SettingsPanel::Row;

// The phone shapes the screens are checked at: a tall narrow one and the reference's half.
const std::pair<int, int> kSettingsScreenSizes[] = {{540, 960}, {390, 844}};

// A world of its own with a save, at one phone shape.
class SettingsRoom {
public:
    // The size goes in before a test builds any interface, so layouts are made for this shape from
    // their first step.
    explicit SettingsRoom(int width = 540, int height = 960) {
        world.input.screenWidth = width;
        world.input.screenHeight = height;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
    // A missing object is reported by name and gives an empty rectangle, so the test goes on to
    // its other checks instead of following a null pointer.
    eng::Rect RectOf(const std::string& name) const {
        const eng::GameObject* obj = world.FindObject(name);
        EXPECT_NE(obj, nullptr) << name;
        return obj ? obj->GetComponent<eng::RectTransform>()->ScreenRect() : eng::Rect{};
    }
    // Presses the named control where a finger would, so a control covered by another is not pressed.
    void Press(const std::string& name) {
        // The ASSERT lines here leave only Press, not the test that called it, so after a failed
        // press the caller's later checks still run and may fail too.
        eng::Button* button = eng::UIHitTest::FindButton(world, name);
        ASSERT_NE(button, nullptr) << name;
        const eng::Vec2 centre = RectOf(name).center();
        // Finding the button by name is not enough: the hit test at its centre must give that same
        // button, as it would not if something pressable lay on top.
        ASSERT_EQ(eng::UIHitTest::ButtonAt(world, centre), button) << name << " is covered";
        ASSERT_TRUE(button->Click());
        Step();
    }
    // Builds the settings screen under a canvas of its own and steps once before handing it back.
    // The name "Tower Screens" matters, because the row size test finds the canvas by it to read
    // its scale.
    eng::GameObject* OpenScreen() {
        eng::GameObject* canvas = widgets::Placed(world.CreateObject("Tower Screens"), widgets::Stretch());
        widgets::PortraitCanvas(canvas, 20);
        eng::GameObject* screen = SettingsScreen::Build(world, canvas, ContentDatabase::Game());
        Step();
        return screen;
    }

    // Declared before the service, which is built from a reference to it; members are destroyed in
    // reverse order, so the world outlives the service.
    eng::World world;
    svc::CloudSaveService service{world, svc::CloudSaveConfig{}};
};

TEST(SettingsScreenTest, LeftHandedMirrorsTheBattleSlotsAndPotionsAndBackAgain) {
    const char* mirrored[] = {"SpellSlot0",  "SpellSlot1",  "SpellSlot2", "SpellSlot3",
                              "PotionSlot0", "PotionSlot1", "PotionSlot2"};
    for (auto [width, height] : kSettingsScreenSizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SettingsRoom room(width, height);
        BuildHud(room.world);
        room.Step();
        // The right-handed places are kept as copies, since the same objects are measured again
        // after each toggle.
        std::vector<eng::Rect> before;
        for (const char* name : mirrored) before.push_back(room.RectOf(name));
        const eng::Rect health = room.RectOf("PlayerHealthBar");

        SettingsPanel::Toggle(SettingRow::kLeftHanded);
        room.Step();
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(mirrored[i]);
            const eng::Rect now = room.RectOf(mirrored[i]);
            // The gap to the right edge becomes the gap to the left edge. On a 540 wide screen, a
            // slot at x 20 that is 100 wide must land at 540 - (20 + 100) = 420.
            EXPECT_NEAR(now.x, static_cast<float>(width) - (before[i].x + before[i].width), 0.5f);
            EXPECT_NEAR(now.y, before[i].y, 0.01f);
            EXPECT_NEAR(now.width, before[i].width, 0.01f);
        }
        EXPECT_GT(room.RectOf("SpellSlot0").x, room.RectOf("SpellSlot3").x) << "the row of spells is reversed";
        // A slot's readiness ring lights round that slot, never round the one now in its old place.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("ring " + std::to_string(i));
            const eng::Vec2 ring = room.RectOf("SpellSlotFrame" + std::to_string(i)).center();
            const eng::Vec2 slot = room.RectOf("SpellSlot" + std::to_string(i)).center();
            EXPECT_NEAR(ring.x, slot.x, 0.5f);
            EXPECT_NEAR(ring.y, slot.y, 0.5f);
        }
        EXPECT_NEAR(room.RectOf("PlayerHealthBar").x, health.x, 0.01f) << "only the slots and potions move";

        // A second toggle must restore the first layout, which shows that mirroring does not build
        // up from one change to the next. It also leaves the setting as this pass found it.
        SettingsPanel::Toggle(SettingRow::kLeftHanded);
        room.Step();
        for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(room.RectOf(mirrored[i]).x, before[i].x, 0.01f);
    }
}

TEST(SettingsScreenTest, EachRowTurnsItsSettingOnAndOffAndSaysWhichItIs) {
    SettingsRoom room;
    eng::World& world = room.world;
    auto& audio = world.CreateObject("AudioManager")->AddComponent<AudioManager>();
    world.CreateObject("SettingsApplier")->AddComponent<SettingsApplier>();
    room.OpenScreen();
    // Reads the word on a row from the object named after its button plus "State". Looking it up
    // afresh on each call gives the present text, and "(none)" makes a missing label fail as a
    // plain mismatch.
    auto stateOf = [&world](SettingRow row) {
        const eng::GameObject* state = world.FindObject(std::string(SettingsPanel::ButtonName(row)) + "State");
        return state ? state->GetComponent<eng::Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(stateOf(SettingRow::kSound), "On");
    EXPECT_EQ(stateOf(SettingRow::kSlowWhileTracing), "Off") << "the assist is off until asked for";

    room.Press("SettingSound");
    EXPECT_TRUE(CloudVariables::AudioMuted()) << "the one mute the whole game keeps";
    EXPECT_FLOAT_EQ(world.audio.volume(), 0);
    EXPECT_EQ(stateOf(SettingRow::kSound), "Off");
    // Changes the mute without touching the row, so the row can only be right if it reads the
    // shared state rather than remembering its own presses.
    audio.SetMuted(false);  // another control of the same mute
    room.Step();
    EXPECT_EQ(stateOf(SettingRow::kSound), "On") << "the row follows the mute whoever changed it";

    room.Press("SettingLargeText");
    EXPECT_TRUE(SettingsStore::Current().largeText);
    EXPECT_FLOAT_EQ(world.textScale, 1.25f);
    room.Press("SettingColourSafe");
    room.Press("SettingSlowWhileTracing");
    // Taken after three presses, this shows that each one kept the settings turned on before it,
    // while leftHanded, which nobody pressed, stays off.
    const PlayerSettings now = SettingsStore::Current();
    EXPECT_TRUE(now.colourSafe && now.slowWhileTracing && now.largeText);
    EXPECT_FALSE(now.leftHanded);
    EXPECT_EQ(stateOf(SettingRow::kColourSafe), "On");

    // The second press of the same row must bring the text scale back to exactly 1, not shrink it
    // from 1.25 by some other step.
    room.Press("SettingLargeText");
    EXPECT_FLOAT_EQ(world.textScale, 1.0f);
}

// The screen is for every player: each row a thumb's target, its words readable, all of it on the screen.
TEST(SettingsScreenTest, RowsAreThumbSizedReadableAndOnTheScreenOnEveryPhoneShape) {
    for (auto [width, height] : kSettingsScreenSizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SettingsRoom room(width, height);
        eng::World& world = room.world;
        room.OpenScreen();
        // Font sizes are in canvas units, so they are multiplied by this to get screen pixels: at
        // a scale of 0.5, a label needs size 36 to reach the 18 asked for below.
        const float scale = world.FindObject("Tower Screens")->GetComponent<eng::Canvas>()->scaleFactor();
        // Rows are reached by casting the index, so the Row values must run from 0 to kRows - 1
        // without gaps. A row added within that range is checked here without further change.
        for (size_t i = 0; i < SettingsPanel::kRows; ++i) {
            const std::string name = SettingsPanel::ButtonName(static_cast<SettingRow>(i));
            SCOPED_TRACE(name);
            const eng::Rect r = room.RectOf(name);
            EXPECT_GE(r.height, 64.0f);
            EXPECT_GE(r.x, 0.0f);
            EXPECT_LE(r.x + r.width, static_cast<float>(width));
            EXPECT_GE(r.y, 0.0f);
            EXPECT_LE(r.y + r.height, static_cast<float>(height));
            const eng::Text* label = world.FindObject(name + "Label")->GetComponent<eng::Text>();
            EXPECT_GE(static_cast<float>(label->fontSize) * scale, 18.0f);
        }
    }
}

TEST(SettingsScreenTest, SlotMarksShowTheElementOnlyWithTheColourSafePalette) {
    SettingsRoom room;
    eng::World& world = room.world;
    HUD* hud = BuildHud(world);
    room.Step();
    hud->SetSpellElement(0, Element::Fire);
    hud->SetSpellAvailable(0, Element::Fire, true);
    ElementMark* mark = world.FindObject("SpellSlotMark0")->GetComponent<ElementMark>();
    EXPECT_FALSE(mark->shown());
    // Copied before the toggle, because the slot's own colour is repainted later in the test.
    const eng::Color usual = hud->spellImageSlots[0]->color;

    SettingsPanel::Toggle(SettingRow::kColourSafe);
    room.Step();
    EXPECT_TRUE(mark->shown());
    EXPECT_FALSE(world.FindObject("SpellSlotMark1")->GetComponent<ElementMark>()->shown()) << "an empty slot has none";
    // The slot is told of its spell again before its colour is read, so the colour checked is one
    // set while the safe palette is on.
    hud->SetSpellAvailable(0, Element::Fire, true);
    const eng::Color safe = ElementPalette::SafeColour(Element::Fire);
    EXPECT_FLOAT_EQ(hud->spellImageSlots[0]->color.g, safe.g);
    // Proves that the comparison above means something: if both palettes had the same green for
    // Fire, it would pass without any change of palette.
    EXPECT_NE(usual.g, safe.g);
}

}  // namespace

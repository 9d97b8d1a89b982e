/*
 * Plays a battle through its on-screen controls to check what the pause holds and which settings
 * take effect at once, then checks the loot icon of a spell shard under both palettes. Controls
 * are pressed by hit test at their centre, so a covered one fails the test instead of being
 * clicked through. Both tests go through the stored player settings: the first changes them by way
 * of the pause's switches, the second stores them directly before showing loot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/Spell.h"
#include "game/combat/Enemy.h"
#include "game/dungeon/LootIcon.h"
#include "game/progress/SettingsStore.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/settings/MuteCaption.h"
#include "game/ui/settings/SettingsPanel.h"
#include "tests/game/dungeon/RunFixture.h"

namespace {

class BattlePauseTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // Set after the base fixture's own set-up. The mirroring check below counts on the width
        // of 540.
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
    }
    // Pressed where a finger would press it: a control under the pause's cover cannot be reached.
    void Tap(const std::string& name) {
        eng::Button* button = eng::UIHitTest::FindButton(world, name);
        ASSERT_NE(button, nullptr) << "no control " << name;
        const eng::Vec2 centre = button->gameObject().GetComponent<eng::RectTransform>()->ScreenRect().center();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_EQ(eng::UIHitTest::ButtonAt(world, centre), button) << name << " is covered";
        ASSERT_TRUE(button->Click());
        Frame();
    }
    // The first spell slot's place, whether or not a spell fills it.
    static eng::Rect FirstSlotRect() {
        return HUD::Instance()->spellImageSlots[0]->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    }
};

TEST_F(BattlePauseTest, ThePauseHoldsTheBattleUnderTheTowersSettingsUntilResume) {
    StartRun({"Battle", "Battle"});
    Seconds(3);
    auto* enemy = Event()->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    // Taken before the pause, as the usual place to compare the mirrored one with.
    const eng::Rect firstSlot = FirstSlotRect();

    Tap("PauseButton");
    EXPECT_TRUE(player->isPaused());
    EXPECT_TRUE(enemy->isPaused());
    for (size_t i = 0; i < SettingsPanel::kRows; ++i)
        EXPECT_TRUE(Shown(SettingsPanel::ButtonName(static_cast<SettingsPanel::Row>(i))));
    EXPECT_NE(eng::UIHitTest::ButtonAt(world, FirstSlotRect().center()),
              HUD::Instance()->spellImageSlots[0]->gameObject().GetComponent<eng::Button>())
        << "the battle's controls lie under the pause";
    // Three seconds would move a running attack timer, so an unchanged value shows that the enemy
    // stands still and is not merely flagged as paused.
    const float attackTimer = enemy->attackTimer;
    Seconds(3);
    EXPECT_FLOAT_EQ(enemy->attackTimer, attackTimer);

    Tap("SettingLeftHanded");
    const eng::Rect mirrored = FirstSlotRect();
    // Mirroring turns the slot's right edge into its distance from the left: a slot at x 20 and
    // 100 wide would move to 540 - 120 = 420.
    EXPECT_NEAR(mirrored.x, 540 - (firstSlot.x + firstSlot.width), 0.5f) << "the change shows in the battle at once";
    Tap("SettingSound");
    EXPECT_TRUE(CloudVariables::AudioMuted());
    Tap("ResumeButton");
    EXPECT_FALSE(Shown("ResumeButton"));
    eng::GameObject* soundSwitch = world.FindObject("SoundButton");
    ASSERT_NE(soundSwitch, nullptr);
    const MuteCaption* follow = soundSwitch->GetComponent<MuteCaption>();
    ASSERT_NE(follow, nullptr);
    // With one icon for both states the sprite check below would pass whatever the switch showed.
    ASSERT_NE(follow->iconOff, follow->iconOn);
    EXPECT_EQ(soundSwitch->GetComponent<eng::Image>()->sprite, follow->iconOff)
        << "the battle's own switch shows the mute the pause turned";
    EXPECT_FALSE(player->isPaused());
    EXPECT_FALSE(enemy->isPaused());
    EXPECT_TRUE(SettingsStore::Current().leftHanded) << "kept in the save like the tower's own settings";

    // A battle held by something else (the first battle's lesson) stays held after Resume.
    player->Pause(true);
    enemy->Pause(true);
    Tap("PauseButton");
    Tap("ResumeButton");
    EXPECT_TRUE(player->isPaused());
    EXPECT_TRUE(enemy->isPaused());
}

TEST_F(BattlePauseTest, AShardInTheLootShowsItsElementsMarkWithTheColourSafePalette) {
    auto shard = runtest::Content().Item("Splash Shard");
    ASSERT_NE(shard, nullptr);
    StartRun({"Battle"});
    DataManager::Instance()->GetSpell("Splash")->damageType = Element::Earth;  // the catalogue's, whatever it says
    Loot loot;
    loot.itemData = shard;
    for (bool colourSafe : {false, true}) {
        SCOPED_TRACE(colourSafe ? "colour-safe" : "usual colours");
        PlayerSettings settings;
        settings.colourSafe = colourSafe;
        SettingsStore::Store(settings);
        run->ShowLoot({loot});
        Frame();
        LootIcon* icon = nullptr;
        // In the second round the first round's icon may still be a child waiting to be destroyed,
        // so such icons are passed over.
        for (eng::Transform* child : run->m_LootParent->transform().children())
            if (auto* i = child->gameObject().GetComponent<LootIcon>(); i && !child->gameObject().destroyPending())
                icon = i;
        ASSERT_NE(icon, nullptr);
        ASSERT_TRUE(icon->Mark);
        // The mark is there under both palettes and knows its element; only its being shown
        // depends on the setting.
        EXPECT_EQ(icon->Mark->shown(), colourSafe);
        EXPECT_EQ(icon->Mark->element(), std::optional<Element>(Element::Earth))
            << "the element of the spell it teaches";
    }
}

}  // namespace

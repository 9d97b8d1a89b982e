/*
 * Tests the combat HUD: bars, enemy name plate, potion and spell slots, trace guide, help text,
 * skip control and effect timers. Each test builds the whole HUD in a new world beside a living
 * player wizard, calls a HUD method, steps frames and reads the widgets back. Immediate changes
 * are checked straight after the call, while holds, fades and flashes run as named tasks that move
 * only when the world steps. Several of those tasks watch the wizard and end early when it dies or
 * disappears, so the fixture has to supply one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/Spell.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/DungeonManager.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HudBuilder.h"
#include "game/ui/hud/PotionTimer.h"
#include "tests/support/LiveTasks.h"

namespace {

// Takes the wanted colour first and compares channel by channel within tol, since faded colours
// are sums of many float steps. A failure is reported at these lines, so callers that loop add a
// SCOPED_TRACE.
void ExpectColor(eng::Color want, eng::Color got, float tol = 1e-4f) {
    EXPECT_NEAR(want.r, got.r, tol);
    EXPECT_NEAR(want.g, got.g, tol);
    EXPECT_NEAR(want.b, got.b, tol);
    EXPECT_NEAR(want.a, got.a, tol);
}

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        hud = BuildHud(world);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // hud.
        ASSERT_NE(nullptr, hud);
        // The HUD's tasks follow the scene's player wizard: its health, and whether it is there at all.
        wizard = &world.CreateObject("PlayerWizard")->AddComponent<PlayerWizard>();
        // Health must be above zero, or the tasks would take the player for dead and end on their
        // first frame.
        wizard->health = 100;
    }
    void RemovePlayer() {
        if (wizard) world.DestroyImmediate(&wizard->gameObject());
        // Clearing the pointer makes a second call harmless and leaves no dangling wizard behind.
        wizard = nullptr;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    int TasksNamed(const std::string& name) const { return testsupport::LiveTasksNamed(world, name); }
    eng::Vec2 CentreOf(const std::string& objectName) const {
        eng::GameObject* obj = world.FindObject(objectName);
        // A fatal ASSERT can't be used in a function that returns a value, so a missing object is
        // reported here and a zero point is returned to keep the test running.
        EXPECT_NE(nullptr, obj) << objectName;
        return obj ? obj->GetComponent<eng::RectTransform>()->ScreenRect().center() : eng::Vec2{};
    }

    eng::World world;
    HUD* hud = nullptr;
    // Tests that sample a fade at exact times replace this with a power of two such as 0.125,
    // which adds up without rounding error; 1/60 does not.
    float dt = 1.0f / 60.0f;
    PlayerWizard* wizard = nullptr;
};

// The white bar waits 2 s at its old level and then drains at 0.1 per second towards the red one.
// From 1.0 to 0.6 that takes 4 s, so it reads 0.9 at 3 s and 0.75 at 4.5 s, and ends at 6 s. The
// second hit lands at 1 s, inside the hold, and only lowers the target.
TEST_F(HudFixture, WhiteBarHoldsThenDrainsToTheRedBar) {
    EXPECT_FLOAT_EQ(1.0f, hud->enemyHealthBar->fillAmount());
    EXPECT_FLOAT_EQ(1.0f, hud->enemyHealthBarWhite->fillAmount());

    hud->UpdateEnemyHealth(0.8f);
    ASSERT_TRUE(hud->enemyHealthUT);
    int frame = 0;
    float endedAt = -1;
    std::vector<float> white;  // after each frame
    // Eight seconds of frames leave room after the expected end at 6 s, so a task that ran late
    // would still be seen and timed.
    while (frame < 60 * 8) {
        if (frame == 60) {
            // A later hit neither restarts nor lengthens the hold.
            const UThread* before = hud->enemyHealthUT.get();
            hud->UpdateEnemyHealth(0.6f);
            EXPECT_EQ(before, hud->enemyHealthUT.get());
        }
        Step();
        ++frame;
        white.push_back(hud->enemyHealthBarWhite->fillAmount());
        // The handle turns false once the task is over; only the first such frame is kept as the
        // end time.
        if (endedAt < 0 && !hud->enemyHealthUT) endedAt = static_cast<float>(frame) * dt;
    }
    // Entry 0 holds the state after frame 1, hence the minus one: t = 1 reads entry 59. Rounding
    // keeps a quotient such as 116.99 from picking the frame before.
    auto whiteAt = [&](float t) { return white[static_cast<size_t>(std::lround(t / dt)) - 1]; };
    EXPECT_FLOAT_EQ(1.0f, whiteAt(1.0f));
    EXPECT_FLOAT_EQ(1.0f, whiteAt(1.95f));
    EXPECT_NEAR(0.9f, whiteAt(3.0f), 0.005f);
    EXPECT_NEAR(0.75f, whiteAt(4.5f), 0.005f);
    EXPECT_NEAR(6.0f, endedAt, 0.05f);
    EXPECT_FLOAT_EQ(0.6f, white.back());
    EXPECT_FLOAT_EQ(0.6f, hud->enemyHealthBar->fillAmount());
    EXPECT_EQ(0, TasksNamed("HUD - Enemy HP White"));
}

TEST_F(HudFixture, NewEnemyRaisesBothBarsAtOnce) {
    hud->UpdateEnemyHealth(0.3f);
    // Draining from 1.0 to 0.3 takes 7 s after the 2 s hold, so ten seconds leave the white bar
    // settled at 0.3.
    Step(60 * 10);
    hud->UpdateEnemyHealth(0.0f);
    // The red bar has just dropped to 0, but the white one is in its hold and keeps the old level;
    // the rise to 1.0 below must lift it without waiting.
    EXPECT_FLOAT_EQ(0.3f, hud->enemyHealthBarWhite->fillAmount());
    hud->UpdateEnemyHealth(1.0f);
    EXPECT_FLOAT_EQ(1.0f, hud->enemyHealthBar->fillAmount());
    EXPECT_FLOAT_EQ(1.0f, hud->enemyHealthBarWhite->fillAmount());
}

TEST_F(HudFixture, WhiteBarSnapsWhenThePlayerDiesOrIsGone) {
    hud->UpdateEnemyHealth(0.5f);
    Step(10);
    wizard->health = 0;
    Step();
    // Only 11 frames have passed, well inside the 2 s hold, so the white bar can be at 0.5 only
    // because the task jumped to the red level on its way out.
    EXPECT_FLOAT_EQ(0.5f, hud->enemyHealthBarWhite->fillAmount());
    EXPECT_FALSE(hud->enemyHealthUT);

    wizard->health = 100;
    hud->UpdateEnemyHealth(0.2f);
    ASSERT_TRUE(hud->enemyHealthUT);
    // The second half repeats the early end with the wizard destroyed instead of dead; the task
    // has to cope with finding no wizard at all.
    RemovePlayer();
    Step();
    EXPECT_FALSE(hud->enemyHealthUT);
    EXPECT_EQ(0, TasksNamed("HUD - Enemy HP White"));
}

TEST_F(HudFixture, NamePlateFadesInHoldsAndFadesOut) {
    dt = 0.125f;  // exact steps, so the samples land on the quarter marks
    hud->DisplayEnemyName("Cave Troll");
    EXPECT_EQ("Cave Troll", hud->enemyName->text);
    eng::GameObject& plate = hud->enemyNamePlate->gameObject();
    EXPECT_TRUE(plate.activeSelf());

    // After frame n the task has seen t = (n - 1) * dt.
    struct Sample {
        float t;
        float alpha;
    };
    // Alpha rises over 1.25 s, stays at 1 until 3.75 s and falls to 0 at 5 s. So 0.625 / 1.25
    // gives 0.5 on the way in, and (5 - 4.875) / 1.25 gives 0.1 on the way out.
    const Sample samples[] = {{0, 0},     {0.625f, 0.5f}, {1.25f, 1},    {2.5f, 1},
                              {3.75f, 1}, {4.375f, 0.5f}, {4.875f, 0.1f}};
    int frame = 0;
    for (const Sample& s : samples) {
        // The first frame sees t = 0, so time t needs t / dt + 1 frames: 0.625 / 0.125 + 1 = 6.
        // Only the difference from the frames already run is stepped.
        const int target = static_cast<int>(s.t / dt) + 1;
        Step(target - frame);
        frame = target;
        SCOPED_TRACE(s.t);
        EXPECT_NEAR(s.alpha, hud->enemyNamePlate->color.a, 1e-5f);
        EXPECT_NEAR(s.alpha, hud->enemyName->color.a, 1e-5f);
        EXPECT_TRUE(plate.activeSelf());
    }
    Step(1);  // t = 5
    EXPECT_FALSE(plate.activeSelf());
    EXPECT_FALSE(hud->enemyNameUT);
    EXPECT_NEAR(0.1f, hud->enemyNamePlate->color.a, 1e-5f);  // hidden, not faded further
}

TEST_F(HudFixture, NamePlateColourKeepsItsHue) {
    hud->enemyNamePlate->color = {0.2f, 0.4f, 0.6f, 0.9f};
    hud->DisplayEnemyName("Imp");
    // After 90 frames the task has seen about 1.48 s, which is inside the hold, so alpha is 1
    // whatever the plate had before; red, green and blue are left alone.
    Step(90);
    ExpectColor({0.2f, 0.4f, 0.6f, 1.0f}, hud->enemyNamePlate->color);
}

TEST_F(HudFixture, SecondNameIsNotHiddenByTheFirstFade) {
    hud->DisplayEnemyName("First");
    Step(60 * 3);
    hud->DisplayEnemyName("Second");
    EXPECT_EQ(1, TasksNamed("HUD - Name Display"));
    // Six seconds after the first name and three after the second: the first fade would have
    // hidden the plate at 5 s, while the second is still in its hold.
    Step(60 * 3);  // past the first name's end
    EXPECT_TRUE(hud->enemyNamePlate->gameObject().activeSelf());
    EXPECT_EQ("Second", hud->enemyName->text);
    Step(60 * 3);
    EXPECT_FALSE(hud->enemyNamePlate->gameObject().activeSelf());
}

TEST_F(HudFixture, NamePlateHidesWhenThePlayerDies) {
    hud->DisplayEnemyName("Wraith");
    Step(60);
    // Health below zero counts as dead just as zero does.
    wizard->health = -3;
    Step();
    EXPECT_FALSE(hud->enemyNamePlate->gameObject().activeSelf());
    EXPECT_FALSE(hud->enemyNameUT);
}

// One pulse takes half a second, from normal to low at 0.25 s and back at 0.5 s, and the flash is
// two pulses, 1 s in all. A request during a flash sets the running task's time back to zero and
// starts no second task, so two tasks never fight over the same colours.
TEST_F(HudFixture, LowMagicPulsesTwiceAndASecondRequestRestartsIt) {
    dt = 1.0f / 16.0f;
    const eng::Color normal = hud->manaColor;
    const eng::Color low = hud->lowManaColor;
    ASSERT_NE(normal, low);
    auto tint = [&] { return hud->playerMagicBar->material().GetColor("_Tint"); };

    hud->FlashPlayerMagic();
    ASSERT_TRUE(hud->manaFlashUT);
    const UThread* task = hud->manaFlashUT.get();
    // After frame n the task has seen t = (n - 1) / 16.
    Step(1);
    ExpectColor(normal, tint());  // t = 0
    Step(4);
    ExpectColor(low, tint());  // t = 0.25
    ExpectColor(low, hud->playerMagicCrystal->color);
    Step(4);
    ExpectColor(normal, tint());  // t = 0.5
    Step(2);                      // t = 0.625: part way back to the flash colour
    EXPECT_GT(std::fabs(tint().r - normal.r), 0.1f);

    hud->FlashPlayerMagic();
    EXPECT_EQ(task, hud->manaFlashUT.get());
    EXPECT_EQ(1, TasksNamed("HUD - Low Mana Flash"));
    Step(1);
    ExpectColor(normal, tint());  // restarted at t = 0
    Step(4);
    ExpectColor(low, tint());  // t = 0.25 of the new pulse

    // Seventeen frames since the restart put the task at t = 16 / 16 = 1.
    Step(12);  // t = 1: the flash is over
    EXPECT_FALSE(hud->manaFlashUT);
    EXPECT_EQ(0, TasksNamed("HUD - Low Mana Flash"));
}

// The flash changes the bar's tint and the crystal's colour, and each has to get its own value
// back however the flash ends. The crystal's colour differs from manaColor, so writing the bar's
// colour to both would fail.
TEST_F(HudFixture, LowMagicFlashPutsBackWhatItAnimated) {
    const eng::Color crystal = hud->playerMagicCrystal->color;
    const eng::Color crystalMaterial = hud->playerMagicCrystal->material().color();
    ASSERT_NE(crystal, hud->manaColor) << "the crystal has a colour of its own";
    auto expectRestored = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(hud->manaFlashUT);
        EXPECT_EQ(0, TasksNamed("HUD - Low Mana Flash"));
        ExpectColor(hud->manaColor, hud->playerMagicBar->material().GetColor("_Tint"));
        ExpectColor(crystal, hud->playerMagicCrystal->color);
        ExpectColor(crystalMaterial, hud->playerMagicCrystal->material().color());
    };
    const struct {
        const char* when;
        std::function<void()> stop;
    } cases[] = {
        {"run to its end", [&] { Step(120); }},
        {"shut down part way", [&] { hud->ShutDown(); }},
        {"player gone part way", [&] { RemovePlayer(); }},
    };
    // The cases share one HUD, so the removal of the player comes last: nothing here puts a wizard
    // back, and a later flash would end at once.
    for (const auto& c : cases) {
        hud->FlashPlayerMagic();
        Step(5);  // near the flash colour
        // Makes sure that the crystal has really changed before the stop; otherwise the restore
        // check would prove nothing.
        ASSERT_GT(std::fabs(hud->playerMagicCrystal->color.g - crystal.g), 0.1f) << c.when;
        c.stop();
        Step();
        expectRestored(c.when);
    }
}

TEST_F(HudFixture, TheTasksFollowThePlayerWizardOfTheScene) {
    RemovePlayer();
    hud->FlashPlayerMagic();
    Step();
    EXPECT_FALSE(hud->manaFlashUT);  // no wizard in this scene

    // The HUD was built before this wizard existed, so the tasks have to look the player up in the
    // scene and not hold on to the one from SetUp.
    eng::GameObject* wizardObj = world.CreateObject("PlayerWizard");
    auto& late = wizardObj->AddComponent<PlayerWizard>();
    late.health = 5;
    hud->FlashPlayerMagic();
    hud->DisplayEnemyName("Slime");
    Step(10);
    EXPECT_TRUE(hud->manaFlashUT);
    EXPECT_TRUE(hud->enemyNameUT);
    late.health = 0;
    Step();
    EXPECT_FALSE(hud->enemyNameUT);
    world.Destroy(wizardObj);
    Step(2);
    // About 13 frames have run, far short of the 1 s flash, so it did not simply run out.
    EXPECT_FALSE(hud->manaFlashUT);
}

TEST_F(HudFixture, CreationReadsTheContentColours) {
    ExpectColor({0.25f, 0.55f, 1.0f, 1}, hud->manaColor);  // the magic bar's own tint
    EXPECT_EQ(hud->spellImageSlots[0]->color, hud->defaultRuneColour);
    // Making a spell ready changes its slot's material colour; with a shared material every slot
    // would glow together.
    for (auto& slot : hud->spellImageSlots) EXPECT_TRUE(slot->hasOwnMaterial());
}

TEST_F(HudFixture, MagicBarFillIsTheSpentShare) {
    hud->UpdatePlayerMagic(0.3f);
    // The material takes the share that is missing, 1 - 0.3 = 0.7, so a full bar is 0.
    EXPECT_FLOAT_EQ(0.7f, hud->playerMagicBar->material().GetFloat("_FillAmount"));
    hud->UpdatePlayerMagic(1.0f);
    EXPECT_FLOAT_EQ(0.0f, hud->playerMagicBar->material().GetFloat("_FillAmount"));
}

TEST_F(HudFixture, HealthBarEdgeEffectsRunOnlyBetweenEmptyAndFull) {
    struct Case {
        float percent;
        bool loop;
    };
    const Case cases[] = {{0.5f, true}, {1.0f, false}, {0.25f, true}, {0.0f, false}, {0.999f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Stopping the burst first means that a playing burst below was started by this very call
        // and is not left over from the case before.
        hud->playerHealthPSBurst->Stop();
        hud->UpdatePlayerHealth(c.percent);
        EXPECT_EQ(c.loop, hud->playerHealthPSLoop->isPlaying());
        EXPECT_EQ(c.loop, hud->playerHealthPSBurst->isPlaying());
        EXPECT_FLOAT_EQ(c.percent, hud->playerHealthBar->fillAmount());
    }
}

// The fill drains from its top inside a frame that never moves: after damage it must neither slide out of the
// frame (over the slots below) nor look emptier than the health it shows.
TEST_F(HudFixture, HealthFillStaysInItsFrameAndMatchesTheHealth) {
    world.input.screenWidth = 540;
    world.input.screenHeight = 960;
    auto rectOf = [this](const std::string& name) {
        eng::GameObject* obj = world.FindObject(name);
        EXPECT_NE(nullptr, obj) << name;
        return obj ? obj->GetComponent<eng::RectTransform>()->ScreenRect() : eng::Rect{};
    };
    hud->UpdatePlayerHealth(1.0f);
    const eng::Rect frame = rectOf("PlayerHealthFrame");
    const eng::Rect full = hud->playerHealthBar->FilledRect(rectOf("PlayerHealthBar"));
    // Guards the checks below: a bar much smaller than its frame would stay inside it whatever its
    // position.
    ASSERT_GT(full.height, frame.height * 0.8f);
    const float tol = 0.01f;
    // The list goes back to 1.0 after 0.0 to show that the bar refills in place, and ends with
    // -0.5 and 1.5, which have to look like 0 and 1.
    for (const float percent : {0.9f, 0.5f, 0.25f, 0.05f, 0.0f, 1.0f, -0.5f, 1.5f}) {
        SCOPED_TRACE(percent);
        hud->UpdatePlayerHealth(percent);
        const float shown = std::clamp(percent, 0.0f, 1.0f);
        EXPECT_EQ(frame, rectOf("PlayerHealthFrame"));
        const eng::Rect fill = hud->playerHealthBar->FilledRect(rectOf("PlayerHealthBar"));
        EXPECT_GE(fill.y, frame.y - tol);
        EXPECT_LE(fill.y + fill.height, frame.y + frame.height + tol);
        EXPECT_GE(fill.x, frame.x - tol);
        EXPECT_LE(fill.x + fill.width, frame.x + frame.width + tol);
        // Drained from the top: the bottom stays put and the height is the health's share of the full bar.
        EXPECT_NEAR(full.y, fill.y, tol);
        EXPECT_NEAR(full.height * shown, fill.height, 0.5f);
        // The marker rides the fill's top edge.
        EXPECT_NEAR(fill.y + fill.height, rectOf("PlayerHealthBarEnd").center().y, 0.5f);
    }
}

TEST_F(HudFixture, DeathBurstsTheEdgeAndHidesTheBar) {
    hud->UpdatePlayerHealth(0.4f);
    Step();
    hud->DisableHealthBar();
    EXPECT_FALSE(hud->playerHealthBar->enabled());
    EXPECT_FALSE(hud->playerHealthBarEnd->enabled());
    EXPECT_FALSE(hud->playerHealthPSBurst->isPlaying());
    // The burst no longer plays, yet its particles are still alive: they are emitted in one go and
    // left to fade after the bar is hidden.
    EXPECT_GE(hud->playerHealthPSBurst->particleCount(), 100);
}

// The pop is a short scale-up of the caption that has settled back to 1 within half a second. The
// sprite is the same in each call, so the caption text alone decides whether it pops.
TEST_F(HudFixture, ACountPopsOnlyWhenItChanges) {
    const eng::Sprite potion{"potion"};
    eng::GameObject& caption = hud->potionTextSlots[1]->gameObject();
    auto scale = [&caption] { return caption.transform().localScale.x; };
    hud->SetPotionSlot(1, &potion, "2");
    Step();
    EXPECT_GT(scale(), 1.1f);
    Step(30);
    EXPECT_FLOAT_EQ(1.0f, scale()) << "settled back to its own size";
    hud->SetPotionSlot(1, &potion, "2");
    Step();
    EXPECT_FLOAT_EQ(1.0f, scale()) << "the same count again does not pop";
    hud->SetPotionSlot(1, &potion, "1");
    Step();
    EXPECT_GT(scale(), 1.1f);
}

TEST_F(HudFixture, SlotSettersIgnoreIndicesOutOfRange) {
    const eng::Sprite a{"potion-a"}, b{"potion-b"};
    for (int i = 0; i < 3; ++i) hud->SetPotionSlot(i, &a, "50%");
    // Potions have slots 0 to 2, so 3 and -1 fall just outside each end; the loop below shows that
    // no neighbour was written instead.
    hud->SetPotionSlot(3, &b, "x");
    hud->SetPotionSlot(-1, &b, "x");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(&a, hud->potionImageSlots[static_cast<size_t>(i)]->sprite);
        EXPECT_EQ("50%", hud->potionTextSlots[static_cast<size_t>(i)]->text);
    }

    // A null sprite empties the slot: its image object is switched off while the slots beside it
    // stay on.
    hud->SetPotionSlot(1, nullptr, "");
    EXPECT_FALSE(hud->potionImageSlots[1]->gameObject().activeSelf());
    EXPECT_EQ("", hud->potionTextSlots[1]->text);
    EXPECT_TRUE(hud->potionImageSlots[0]->gameObject().activeSelf());
    EXPECT_TRUE(hud->potionImageSlots[2]->gameObject().activeSelf());

    hud->SetSpellSlot(4, &b, "x");
    hud->SetSpellSlot(-1, &b, "x");
    // Spells have one slot more than potions, so 3 is valid here and 4 is the first index that is
    // ignored.
    hud->SetSpellSlot(3, &a, "Fireball");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(nullptr, hud->spellImageSlots[static_cast<size_t>(i)]->sprite);
    EXPECT_EQ(&a, hud->spellImageSlots[3]->sprite);
    EXPECT_EQ("Fireball", hud->spellTextSlots[3]->text);
    EXPECT_TRUE(hud->spellImageSlots[3]->gameObject().activeSelf());
}

TEST_F(HudFixture, ToggleGuideSequences) {
    const eng::Sprite s0{"rune0"}, s1{"rune1"}, s2{"rune2"};
    hud->SetSpellSlot(0, &s0, "A");
    hud->SetSpellSlot(1, &s1, "B");
    hud->SetSpellSlot(2, &s2, "C");
    eng::GameObject& guide = hud->traceGuide->gameObject();
    EXPECT_FALSE(guide.activeSelf());

    // Pressing the slot that is showing hides the guide, while pressing another slot shows that
    // slot's rune. An int picks a slot and a bool forces the guide on or off, so ToggleGuide(0)
    // and ToggleGuide(false) are different calls.
    hud->ToggleGuide(2);
    EXPECT_TRUE(guide.activeSelf());
    EXPECT_EQ(&s2, hud->traceGuide->sprite);
    hud->ToggleGuide(2);
    EXPECT_FALSE(guide.activeSelf());
    hud->ToggleGuide(1);
    EXPECT_TRUE(guide.activeSelf());
    EXPECT_EQ(&s1, hud->traceGuide->sprite);
    EXPECT_EQ(1, hud->activeGuide);

    // Forcing leaves the remembered slot, so the next press of that slot shows it again.
    hud->ToggleGuide(false);
    EXPECT_FALSE(guide.activeSelf());
    EXPECT_EQ(1, hud->activeGuide);
    hud->ToggleGuide(1);
    EXPECT_TRUE(guide.activeSelf());
    hud->ToggleGuide(true);
    EXPECT_TRUE(guide.activeSelf());

    // Indices without a slot change neither the remembered slot nor the sprite.
    hud->ToggleGuide(7);
    hud->ToggleGuide(-1);
    EXPECT_EQ(1, hud->activeGuide);
    EXPECT_EQ(&s1, hud->traceGuide->sprite);
}

TEST_F(HudFixture, SpellSlotPressesToggleTheGuideThroughTheScreen) {
    const eng::Sprite s3{"rune3"};
    hud->SetSpellSlot(3, &s3, "D");
    EXPECT_TRUE(eng::UIHitTest::ClickAt(world, CentreOf("SpellSlot3")));
    EXPECT_TRUE(hud->traceGuide->gameObject().activeSelf());
    EXPECT_EQ(&s3, hud->traceGuide->sprite);
    // The guide, the overlay and the bars never swallow a trace in the middle of the screen.
    EXPECT_FALSE(world.input.uiHitTest(eng::Vec2{540, 960}));
    ASSERT_NE(nullptr, eng::UIHitTest::FindButton(world, "SpellSlot3"));
    // This second press goes straight to the button instead of through a screen point, and it
    // toggles the guide off just the same.
    EXPECT_TRUE(eng::UIHitTest::FindButton(world, "SpellSlot3")->Click());
    EXPECT_FALSE(hud->traceGuide->gameObject().activeSelf());
}

TEST_F(HudFixture, SpellAvailabilityGlowsOnlyItsOwnSlot) {
    hud->SetSpellAvailable(1, Element::Fire, true);
    EXPECT_EQ(hud->elementColours[1], hud->spellImageSlots[1]->color);
    // The glow comes from the slot's material, raised to 5 in every channel and put back to white
    // when the spell is no longer ready.
    EXPECT_EQ(eng::Color(5, 5, 5, 5), hud->spellImageSlots[1]->material().color());
    // Its ring lights in the element's colour; the others stay dark, so readiness reads at a glance.
    EXPECT_EQ(hud->elementColours[1], hud->spellSlotFrames[1]->color);
    for (size_t other : {0u, 2u, 3u}) {
        EXPECT_EQ(eng::Color::White(), hud->spellImageSlots[other]->material().color());
        EXPECT_EQ(hud->defaultRuneColour, hud->spellImageSlots[other]->color);
        EXPECT_EQ(hud->unreadyFrameColour, hud->spellSlotFrames[other]->color);
    }
    hud->SetSpellAvailable(1, Element::Fire, false);
    EXPECT_EQ(hud->defaultRuneColour, hud->spellImageSlots[1]->color);
    EXPECT_EQ(eng::Color::White(), hud->spellImageSlots[1]->material().color());
    EXPECT_EQ(hud->unreadyFrameColour, hud->spellSlotFrames[1]->color);

    // No colour for these elements or slots: nothing breaks, nothing else changes.
    hud->SetSpellAvailable(0, Element::Ice, true);
    EXPECT_EQ(hud->defaultRuneColour, hud->spellImageSlots[0]->color);
    // These two calls have no expectation of their own; they pass by returning without touching
    // memory outside the slots.
    hud->SetSpellAvailable(4, Element::Fire, true);
    hud->SetSpellAvailable(-1, Element::Fire, true);
}

// The text goes from clear to white over 2 s, so all four channels read 0.5 at t = 1. Asking again
// while it is shown must leave the running fade alone, or a caller that asks every frame would
// keep it clear for ever.
TEST_F(HudFixture, InactiveHelpFadesInOnceAndIsNotRestartedWhileShown) {
    eng::GameObject& help = hud->inactiveText->gameObject();
    hud->ToggleInactiveHelp(true);
    EXPECT_TRUE(help.activeSelf());
    ExpectColor(eng::Color::Clear(), hud->inactiveText->color);
    Step(61);  // t = 1
    ExpectColor({0.5f, 0.5f, 0.5f, 0.5f}, hud->inactiveText->color, 1e-3f);

    hud->ToggleInactiveHelp(true);
    EXPECT_EQ(1, TasksNamed("Inactive Help Message"));
    ExpectColor({0.5f, 0.5f, 0.5f, 0.5f}, hud->inactiveText->color, 1e-3f);
    Step(60);
    ExpectColor(eng::Color::White(), hud->inactiveText->color);
    Step();
    EXPECT_EQ(0, TasksNamed("Inactive Help Message"));

    hud->ToggleInactiveHelp(false);
    EXPECT_FALSE(help.activeSelf());
    hud->ToggleInactiveHelp(true);
    // Hiding resets the cycle: the next request starts from clear with a new task, although the
    // text was fully white before.
    ExpectColor(eng::Color::Clear(), hud->inactiveText->color);
    EXPECT_EQ(1, TasksNamed("Inactive Help Message"));
}

TEST_F(HudFixture, HiddenHelpEndsItsFade) {
    hud->ToggleInactiveHelp(true);
    Step(30);
    hud->ToggleInactiveHelp(false);
    // The task notices on its next frame that the text is hidden and ends, half a second into a 2
    // s fade.
    Step();
    EXPECT_EQ(0, TasksNamed("Inactive Help Message"));
}

TEST_F(HudFixture, DamageFilterTakesTheStrengthAsOpacity) {
    const eng::Color before = hud->damageFilter->color;
    hud->UpdateDamageFilter(0.4f);
    ExpectColor({before.r, before.g, before.b, 0.4f}, hud->damageFilter->color);
}

TEST_F(HudFixture, EnableHudHidesTheCanvasButTasksRun) {
    const eng::Vec2 slot = CentreOf("PotionSlot0");
    EXPECT_TRUE(eng::UIHitTest::IsOverUI(world, slot));
    hud->DisplayEnemyName("Bat");
    hud->EnableHUD(false);
    EXPECT_FALSE(hud->gameObject().GetComponent<eng::Canvas>()->enabled());
    EXPECT_FALSE(eng::UIHitTest::IsOverUI(world, slot));
    // Only the canvas component is disabled, not its object, so the name task keeps running: after
    // 2 s it is in its hold at alpha 1. Clicks still have to pass through, since hit tests skip
    // the hidden canvas.
    Step(120);
    EXPECT_FLOAT_EQ(1.0f, hud->enemyNamePlate->color.a);
    hud->EnableHUD(true);
    EXPECT_TRUE(eng::UIHitTest::IsOverUI(world, slot));
}

TEST_F(HudFixture, SkippableRoomSwapsTheEnemyBarForTheSkipControl) {
    auto& run = world.CreateObject("DungeonManager")->AddComponent<DungeonManager>();
    run.TestCombat = true;
    eng::GameObject* enemyBar = hud->enemyHealthBarHolder.get();
    eng::GameObject* skipHolder = hud->skipButtonHolder.get();
    // The bar itself takes no clicks, so the click that succeeds below belongs to the skip button.
    EXPECT_FALSE(eng::UIHitTest::ClickAt(world, CentreOf("EnemyHealthBarHolder")));

    hud->SetRoomSkippable(true);
    EXPECT_FALSE(enemyBar->activeSelf());
    EXPECT_TRUE(skipHolder->activeSelf());
    EXPECT_TRUE(eng::UIHitTest::ClickAt(world, CentreOf("SkipButton")));
    EXPECT_EQ(1, TasksNamed("clear")) << "the run controller changes rooms";
    EXPECT_FALSE(hud->gameObject().GetComponent<eng::Canvas>()->enabled()) << "the HUD goes dark for the change";
    hud->EnableHUD(true);

    hud->SetRoomSkippable(false);
    EXPECT_TRUE(enemyBar->activeSelf());
    EXPECT_FALSE(skipHolder->activeSelf());

    world.DestroyImmediate(&run.gameObject());
    hud->SkipDungeonRoom();  // no run controller: nothing happens
    // No frame is stepped in this test, so the task from the first click is still counted; a
    // second one would make this 2.
    EXPECT_EQ(1, TasksNamed("clear"));
}

TEST_F(HudFixture, ShutDownEndsEveryRunningTask) {
    hud->UpdateEnemyHealth(0.5f);
    hud->DisplayEnemyName("Golem");
    hud->FlashPlayerMagic();
    Step();
    hud->ShutDown();
    // The handles are cleared by the call itself, before any frame runs; the task list is checked
    // only after one more step.
    EXPECT_FALSE(hud->enemyHealthUT);
    EXPECT_FALSE(hud->enemyNameUT);
    Step();
    EXPECT_EQ(0, TasksNamed("HUD - Enemy HP White"));
    EXPECT_EQ(0, TasksNamed("HUD - Name Display"));
    EXPECT_EQ(0, TasksNamed("HUD - Low Mana Flash"));
}

TEST_F(HudFixture, EffectTimersShowTheirIconUnderTheHolder) {
    const eng::Sprite potionIcon{"potion"}, spellIcon{"spell"};
    Potion potion;
    potion.icon = &potionIcon;
    Spell spell;
    spell.icon = &spellIcon;

    // AddPotionTimer returns the new timer's index in PotionTimers. The spell timer takes index 1
    // in between, which is why the second potion gets 2.
    EXPECT_EQ(0, hud->AddPotionTimer(potion));
    eng::GameObject* spellTimer = hud->AddSpellTimer(spell);
    EXPECT_EQ(2, hud->AddPotionTimer(potion));  // spell timers share the list
    ASSERT_EQ(3u, hud->PotionTimers.size());
    EXPECT_EQ(spellTimer, hud->PotionTimers[1].get());

    for (size_t i = 0; i < 3; ++i) {
        eng::GameObject* timer = hud->PotionTimers[i].get();
        ASSERT_NE(nullptr, timer);
        EXPECT_TRUE(timer->activeInHierarchy());
        EXPECT_EQ(hud->potionTimerParent.get(), &timer->transform().parent()->gameObject());
        auto* pt = timer->GetComponent<PotionTimer>();
        ASSERT_NE(nullptr, pt);
        ASSERT_TRUE(pt->PotionIcon);
        ASSERT_TRUE(pt->TimerImage);
        // Each timer drives its own pictures, not the template's or a sibling's.
        EXPECT_EQ(timer, &pt->PotionIcon->gameObject().transform().parent()->gameObject());
        EXPECT_EQ(i == 1 ? &spellIcon : &potionIcon, pt->PotionIcon->sprite);
    }
    // The holder lines the timers up, so none hides another.
    Step();
    const eng::Rect r0 = hud->PotionTimers[0]->GetComponent<eng::RectTransform>()->ScreenRect();
    const eng::Rect r1 = hud->PotionTimers[1]->GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_LT(r0.x + r0.width, r1.x);

    auto* first = hud->PotionTimers[0]->GetComponent<PotionTimer>();
    first->TimerImage->SetFillAmount(0.5f);
    // Filling the first timer's image must leave the third at 0, which holds only if each timer
    // has its own copy of the template's image.
    EXPECT_FLOAT_EQ(0.0f, hud->PotionTimers[2]->GetComponent<PotionTimer>()->TimerImage->fillAmount());
    // The template stays inactive while its copies are active, so it never appears as a timer
    // itself.
    EXPECT_FALSE(hud->potionTimerTemplate->activeSelf());
}

}  // namespace

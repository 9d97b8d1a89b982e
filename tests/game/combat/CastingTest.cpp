/*
 * Follows a cast from the moment a spell has been chosen to the moment it is paid for, given up or
 * reported as failed. BeginCast and BeginFail put the player in the state that recognition leaves
 * behind and start the matching task, and each Step then lets that task see one more frame. Magic,
 * canCast, the finished line and the hits recorded on the enemy show the outcome. The last test
 * leaves the tasks aside and checks how a spell slot lights as magic crosses the cost.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/AudioSource.h"
#include "engine/LineRenderer.h"
#include "game/catalogue/Spell.h"
#include "game/combat/spell_actions/SADirectDamage.h"
#include "game/combat/spell_actions/SAShield.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

using combat_test::SceneFixture;

class CastingTest : public SceneFixture {
protected:
    void SetUp() override {
        // The base set-up comes first: it creates the player that is changed below and runs one
        // frame at the default step.
        SceneFixture::SetUp();
        dt = 0.25f;  // exact in binary: the 1 s delay ends on a known frame
        player->magic = 10;
    }
    // The shield's action is an instant cast, as the shipped content makes it.
    std::shared_ptr<Spell> MakeSpell(const std::string& name) {
        auto s = std::make_shared<Spell>();
        s->name = name;
        s->cost = 2;
        s->damage = 3;
        s->damageType = Element::Water;
        s->duration = name == "Shield" ? 5.0f : 0.0f;
        s->castAction = name == "Shield" ? std::shared_ptr<SpellAction>(std::make_shared<SAShield>())
                                         : std::shared_ptr<SpellAction>(std::make_shared<SADirectDamage>());
        // Only a default tied to the name; the first test overrides it to show that the property
        // decides, not the name.
        s->castAction->instant = name == "Shield";
        return s;
    }
    // What the recognition does on an affordable match: the spell is chosen and the cast task starts.
    void BeginCast(std::shared_ptr<Spell> spell) {
        player->castingSpell = std::move(spell);
        // Held false while the task runs. The tests read its return to true as the sign that the
        // next trace is allowed.
        player->canCast = false;
        if (auto* line = player->traceDisplay.finishedLine.get()) line->SetEnabled(true);
        // The task holds a Ref rather than a bare pointer and looks it up when it runs, so it does
        // nothing if the player has gone by then.
        eng::Ref<PlayerWizard> self(player);
        player->comboCastThread = UThread::StartThread(
            [self](UThread& t) {
                if (PlayerWizard* p = self.get()) p->CastSpell(t);
            },
            "PlayerWizard - ComboSpell");
    }
    void BeginFail() {
        player->canCast = false;
        eng::Ref<PlayerWizard> self(player);
        player->comboCastThread = UThread::StartThread(
            [self](UThread& t) {
                if (PlayerWizard* p = self.get()) p->FailSpell(t);
            },
            "PlayerWizard - ComboSpell");
    }
    bool LineShown() const { return player->traceDisplay.finishedLine && player->traceDisplay.finishedLine->enabled(); }
};

TEST_F(CastingTest, AnInstantActionTakesEffectAtOnceAndEveryOtherAfterMoreThanTheDelay) {
    struct Case {
        std::string name;
        bool instant;     // the action's property; the spell's name plays no part
        int castOnFrame;  // frames stepped after the task started
    };
    // The task sees 0, 0.25, ... 1.0 (not yet more than 1 s), then 1.25.
    const Case cases[] = {{"Shield", true, 1}, {"Bolt", false, 6}, {"Bolt", true, 1}, {"Shield", false, 6}};
    for (const Case& c : cases) {
        // All cases share one player, so the magic spent and any immunity left by an earlier case
        // are reset here.
        player->magic = 10;
        player->immunities.clear();
        std::shared_ptr<Spell> spell = MakeSpell(c.name);
        spell->castAction->instant = c.instant;
        BeginCast(spell);
        // Runs five times for a delayed cast and not at all for an instant one, whose first frame
        // is the Step after the loop.
        for (int frame = 1; frame < c.castOnFrame; ++frame) {
            Step();
            EXPECT_FLOAT_EQ(10.0f, player->magic) << c.name << " frame " << frame;
            EXPECT_FALSE(player->canCast);
            EXPECT_TRUE(LineShown());
        }
        Step();
        // The cost of 2 is taken when the spell takes effect, not when the cast begins: 10 - 2 =
        // 8.
        EXPECT_FLOAT_EQ(8.0f, player->magic) << c.name << ": cast and paid on frame " << c.castOnFrame;
        EXPECT_TRUE(player->canCast);
        EXPECT_FALSE(LineShown());
        Step(2);
    }
}

TEST_F(CastingTest, AbandonedWithoutCostWhenThePlayerOrTheTargetDies) {
    struct Case {
        const char* what;
        std::function<void()> kill;
        // False once the enemy object is destroyed, since its hit list can no longer be read.
        bool targetStays;
    };
    // The player's death comes first: the target must still be there for the second case.
    const Case cases[] = {
        {"player at 0 health", [this] { player->health = 0; }, true},
        {"target killed", [this] { enemy->TakeRealHit(100); }, true},
        {"target removed", [this] { world.Destroy(&enemy->gameObject()); }, false},
    };
    for (const Case& c : cases) {
        // Undoes the first case, which leaves the player at 0 health.
        player->health = player->maxHealth;
        BeginCast(MakeSpell("Bolt"));
        // The task has seen 0 and 0.25 s, so the cast is still waiting when the kill comes.
        Step(2);
        c.kill();
        // 2.5 s more, well past the delay, so a cast that was still alive would have shown itself.
        Step(10);
        EXPECT_FLOAT_EQ(10.0f, player->magic) << c.what;
        EXPECT_TRUE(player->canCast) << c.what;
        EXPECT_FALSE(LineShown()) << c.what;
        if (c.targetStays) {
            EXPECT_TRUE(enemy->hits.empty()) << c.what;
        }
    }
}

TEST_F(CastingTest, ShutDownEndsAPendingCastAndCanCastStaysClear) {
    BeginCast(MakeSpell("Bolt"));
    Step(2);
    // Here the task is ended from outside instead of giving up by itself, so nothing sets canCast
    // again, unlike in the test above.
    player->ShutDown();
    Step(10);
    EXPECT_FLOAT_EQ(10.0f, player->magic);
    EXPECT_TRUE(enemy->hits.empty());
    EXPECT_FALSE(player->canCast);
}

TEST_F(CastingTest, FailedTraceHeatsToRedThenFreesTheNextTrace) {
    ASSERT_TRUE(player->traceDisplay.elementColours[0]);
    // Read before the failure starts, as the starting point of the expected blend.
    const eng::Color from = player->traceDisplay.elementColours[0]->GetColor("_EmissionColor");
    dt = 0.125f;
    BeginFail();
    Step(3);  // the task has seen 0, 0.125 and 0.25 s: halfway through the 0.5 s display
    // 0.25 s of 0.5 s gives a factor of 0.5, halfway from the first element's glow to the red.
    const eng::Color want = eng::Color::Lerp(from, {2, 0, 0, 2}, 0.5f);
    const eng::Color got = player->traceDisplay.finishedLine->material.GetColor("_EmissionColor");
    EXPECT_NEAR(want.r, got.r, 1e-5f);
    EXPECT_NEAR(want.g, got.g, 1e-5f);
    EXPECT_NEAR(want.b, got.b, 1e-5f);
    EXPECT_NEAR(want.a, got.a, 1e-5f);
    EXPECT_FALSE(player->canCast);
    Step(2);  // 0.375 and 0.5: not yet more than the delay
    EXPECT_FALSE(player->canCast);
    // 0.625 s is the first time beyond the 0.5 s display.
    Step();
    EXPECT_TRUE(player->canCast);
    EXPECT_FALSE(LineShown());
    EXPECT_FLOAT_EQ(10.0f, player->magic) << "a failed trace costs nothing";
}

TEST_F(CastingTest, SpellSlotLightsOnlyWhenMagicCrossesTheCost) {
    auto spell = MakeSpell("Bolt");
    spell->cost = 3;
    player->spellBook->spells = {spell};
    // Set directly and just below the cost of 3, so the first crossing is made by ChangeMagic
    // itself.
    player->magic = 2.9f;
    HUD* hud = parts.hud;
    eng::Image* slot = hud->spellImageSlots[0].get();
    ASSERT_NE(nullptr, slot);
    eng::AudioSource* ready = player->sounds.sfxSpellReady.get();
    ASSERT_NE(nullptr, ready);
    // Counts are compared with this starting value, so earlier plays of the sound do not matter.
    const int readyBefore = ready->playCount();
    const eng::Color dark = slot->color;

    ASSERT_NE(nullptr, ready->clip) << "the content gives the ready sound a clip";

    player->ChangeMagic(0.2f);  // 2.9 -> 3.1
    // The slot takes the colour of the spell's own element, which MakeSpell sets to Water.
    EXPECT_EQ(hud->elementColours[static_cast<int>(Element::Water)], slot->color);
    EXPECT_EQ(readyBefore + 1, ready->playCount());
    player->ChangeMagic(0.5f);  // already lit: nothing crosses
    EXPECT_EQ(readyBefore + 1, ready->playCount());
    player->ChangeMagic(-1.0f);  // 3.6 -> 2.6
    EXPECT_EQ(dark, slot->color);
    EXPECT_EQ(readyBefore + 1, ready->playCount()) << "no sound when it goes out";
}

}  // namespace

/*
 * Drives a player wizard through tracing, matching, damage, potions and shutdown, and checks the
 * player, the HUD and the running tasks after a known number of frames. Touch and Drag send finger
 * input through the whole path from screen to grid, while Traced hands over a ready grid so that
 * matching can be tested alone. Matching then advances only as Frames runs, and its result is read
 * from lastTrace, whose count tells whether a trace was decided at all. Setup leaves the wizard
 * with full health and no magic, so a test that casts a spell with a cost must add magic after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/Potion.h"
#include "game/combat/MagicMissile.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/potion_effects/PARevive.h"
#include "game/combat/potion_effects/PotionAction.h"
#include "game/progress/InventoryManager.h"
#include "tests/game/combat/WizardTestWorld.h"
#include "tests/support/LiveTasks.h"

namespace {

using Phase = eng::TouchPhase;
using Kind = PlayerWizard::TraceOutcome::Kind;

// A grid with the first `count` cells marked, row by row from the bottom.
TraceGrid FirstCells(int count) {
    // Cells fill from column 0 of row 0: a count of 30 marks all 16 cells of row 0 and the first
    // 14 of row 1. Two such grids always overlap in the smaller one, so the counts alone set how
    // alike a rune and a trace are.
    TraceGrid g;
    for (int i = 0; i < count; ++i) g.Mark(i % 16, i / 16);
    return g;
}

int TaskCount(eng::World& world, const std::string& name) { return testsupport::LiveTasksNamed(world, name); }

// Stands in for a real potion effect: it counts the calls and gives a fixed answer, so a test can
// tell whether the potion was tried apart from whether it was used up.
class CountingAction : public PotionAction {
public:
    explicit CountingAction(bool answer) : answer_(answer) {}
    bool Drink(PlayerWizard& player, Potion& potion) override {
        // The base result is dropped on purpose; the belt must see only the answer chosen by the
        // test.
        PotionAction::Drink(player, potion);
        ++drinks;
        return answer_;
    }
    int drinks = 0;

private:
    bool answer_;
};

// The default of 35 is what the belt test reads back from the HUD as "35%".
std::shared_ptr<Potion> MakePotion(std::shared_ptr<PotionAction> action, float effectiveness = 35) {
    auto p = std::make_shared<Potion>();
    p->potionAction = std::move(action);
    p->effectiveness = effectiveness;
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------- tracing

TEST(PlayerWizardTracing, AnLDrawnOnScreenLandsUpright) {
    WizardTestWorld w;
    w.Setup();
    // Screen y grows downwards, so this path runs down the left side and then right along the
    // bottom.
    w.Drag(WizardTestWorld::Path({{300, 500}, {300, 1300}, {800, 1300}}));
    // Lifting the finger starts matching; with an empty book it is decided in that same frame.
    ASSERT_EQ(w.player->lastTrace.kind, Kind::Failed);
    // Grid rows count from the bottom, so the screen's y must be flipped on the way in. Without
    // the flip the long stroke would land in the top rows, inside the block that has to stay empty
    // below.
    TraceGrid g = w.player->trace.grid();
    EXPECT_TRUE(g.IsMarked(1, 10)) << "the stroke down the left";
    EXPECT_TRUE(g.IsMarked(8, 1)) << "the stroke along the bottom";
    for (int c = 5; c < 16; ++c)
        for (int r = 5; r < 16; ++r) EXPECT_FALSE(g.IsMarked(c, r)) << c << "," << r;
    EXPECT_FALSE(w.player->traceDisplay.line->enabled()) << "the live line is hidden";
    EXPECT_LT(w.player->traceDisplay.finishedLine->positionCount(), w.player->traceDisplay.line->positionCount())
        << "the finished line holds the simplified points";
}

TEST(PlayerWizardTracing, TheTraceEndsAtItsTimeLimit) {
    WizardTestWorld w;
    w.Setup();
    w.Touch(Phase::Began, 300, 900);
    // The x value swings between 300 and 500, so each frame really moves and adds time. The cap of
    // 180 frames, 3 s, makes a missing time limit fail at the next check and not loop for ever.
    for (int f = 0; f < 180 && w.player->trace.curSpellCompare() == TraceRecognizer::kCompareIdle; ++f)
        w.Touch(Phase::Moved, 300.0f + static_cast<float>(f % 2) * 200.0f, 900.0f + static_cast<float>(f));
    ASSERT_FALSE(w.player->trace.inProgress());
    const int points = w.player->traceDisplay.line->positionCount();
    // Begun on the first moving frame; 2 s of moving frames at 60 per second, then the finishing point.
    EXPECT_GE(points, 120);
    EXPECT_LE(points, 123);
    // The finger is still down after the trace was cut off. Its later moves and its lift must
    // neither extend the line nor open a second trace, which would raise the count to 2.
    for (int f = 0; f < 30; ++f) w.Touch(Phase::Moved, 700.0f - static_cast<float>(f) * 10, 400);
    w.Touch(Phase::Ended, 400, 400);
    w.Frames(3);
    EXPECT_EQ(w.player->traceDisplay.line->positionCount(), points) << "the rest of that touch draws nothing";
    EXPECT_EQ(w.player->lastTrace.count, 1);
}

TEST(PlayerWizardTracing, StationaryFramesAddNeitherPointsNorTime) {
    WizardTestWorld w;
    w.Setup();
    w.Touch(Phase::Began, 300, 900);
    w.Touch(Phase::Moved, 400, 900);
    const int points = w.player->traceDisplay.line->positionCount();
    const float timer = w.player->trace.timer();
    for (int f = 0; f < 10; ++f) w.Touch(Phase::Stationary, 400, 900);
    EXPECT_EQ(w.player->traceDisplay.line->positionCount(), points);
    // Exact equality is meant here: a stationary frame adds nothing to the timer, so there is no
    // rounding to allow for.
    EXPECT_EQ(w.player->trace.timer(), timer);
    EXPECT_TRUE(w.player->trace.inProgress());
}

TEST(PlayerWizardTracing, ATinyTraceIsDroppedSilently) {
    WizardTestWorld w;
    w.Setup();
    w.Drag({{500, 900}, {515, 900}, {530, 905}});  // about 30 pixels: far below 0.02 world units
    EXPECT_FALSE(w.player->trace.inProgress());
    EXPECT_EQ(w.player->trace.curSpellCompare(), TraceRecognizer::kCompareIdle);
    // Dropped differs from Failed: nothing is matched, no failure sound plays and casting stays
    // free, so an accidental touch costs the player nothing.
    EXPECT_EQ(w.player->lastTrace.kind, Kind::Dropped);
    EXPECT_TRUE(w.player->canCast);
    EXPECT_FALSE(w.player->traceDisplay.line->enabled());
    EXPECT_EQ(w.player->sounds.sfxSpellFail->playCount(), 0);
}

TEST(PlayerWizardTracing, NoTraceBeginsWithoutLeaveToCast) {
    // Each row takes away one condition for tracing after a normal setup. The lambdas capture
    // nothing, which is what lets them be stored as plain function pointers.
    struct Case {
        const char* what;
        void (*arrange)(WizardTestWorld&);
    } cases[] = {
        {"a cast is being shown", [](WizardTestWorld& w) { w.player->canCast = false; }},
        {"the target is dead", [](WizardTestWorld& w) { w.target->Damage(100, Element::Arcane); }},
        {"there is no target", [](WizardTestWorld& w) { w.player->SetEvent(nullptr); }},
        {"the player is paused", [](WizardTestWorld& w) { w.player->Pause(true); }},
        {"the run is over", [](WizardTestWorld& w) { w.player->ShutDown(); }},
    };
    for (const Case& c : cases) {
        WizardTestWorld w;
        w.Setup();
        c.arrange(w);
        w.Drag(WizardTestWorld::Path({{300, 500}, {300, 1300}, {800, 1300}}));
        // These extra frames would let a trace that had wrongly begun reach a decision and show up
        // in the count.
        w.Frames(3);
        EXPECT_FALSE(w.player->trace.inProgress()) << c.what;
        EXPECT_EQ(w.player->traceDisplay.line->positionCount(), 0) << c.what;
        EXPECT_EQ(w.player->lastTrace.count, 0) << c.what;
    }
}

TEST(PlayerWizardTracing, EveryDragMessageResetsTheIdleHelp) {
    WizardTestWorld w;
    w.Setup();
    // With casting blocked, a reset of the idle timer can only come from the drag message itself
    // and not from a trace that began.
    w.player->canCast = false;  // nothing will be drawn
    // 320 frames at 60 per second are about 5.3 s, just past the 5 s limit.
    w.Frames(320);
    eng::GameObject& help = w.hud->inactiveText->gameObject();
    ASSERT_TRUE(help.activeSelf()) << "idle for more than 5 s with a target";
    w.Touch(Phase::Began, 300, 900);
    w.Touch(Phase::Moved, 400, 900);
    EXPECT_FALSE(help.activeSelf());
    EXPECT_LT(w.player->inactiveTimer, 0.1f);
}

TEST(PlayerWizardTracing, TheIdleHelpNeedsATargetAndTapsHideIt) {
    WizardTestWorld w;
    w.Setup();
    w.player->SetEvent(nullptr);
    // About 6.7 s pass, longer than the limit, yet the timer stays at zero. Waiting without a
    // target is therefore not saved up for the moment when one appears.
    w.Frames(400);
    EXPECT_FALSE(w.hud->inactiveText->gameObject().activeSelf()) << "with no target in the room";
    EXPECT_EQ(w.player->inactiveTimer, 0);

    w.player->SetEvent(w.targetObject);
    // 299 frames are about 4.98 s, just short of the limit; the two frames after the first check
    // bring it to about 5.02 s. The pair pins the limit from both sides.
    w.Frames(299);
    EXPECT_FALSE(w.hud->inactiveText->gameObject().activeSelf());
    w.Frames(2);
    EXPECT_TRUE(w.hud->inactiveText->gameObject().activeSelf());
    w.Touch(Phase::Began, 500, 900);
    w.Touch(Phase::Ended, 500, 900);  // a tap
    EXPECT_FALSE(w.hud->inactiveText->gameObject().activeSelf());
}

// ---------------------------------------------------------------------------------------------- matching

TEST(PlayerWizardMatching, AnEmptyBookFailsAtTheFirstStep) {
    WizardTestWorld w;
    // With no spell to compare, the first matching step is already the decision, so one frame is
    // enough.
    w.Setup({});
    w.Traced(FirstCells(30));
    w.Frames(1);
    EXPECT_EQ(w.player->trace.curSpellCompare(), TraceRecognizer::kCompareDecided);
    EXPECT_EQ(w.player->lastTrace.kind, Kind::Failed);
    // A failed trace blocks casting while its task shows the line in the failure colour; a dropped
    // or unaffordable trace leaves casting free.
    EXPECT_FALSE(w.player->canCast);
    EXPECT_TRUE(w.player->traceDisplay.finishedLine->enabled());
    EXPECT_EQ(w.player->traceDisplay.finishedLine->material.color(), w.player->traceDisplay.failCastColour->color());
    EXPECT_EQ(w.player->sounds.sfxSpellFail->playCount(), 1);
    EXPECT_EQ(TaskCount(w.world, "PlayerWizard - ComboSpell"), 1);
}

TEST(PlayerWizardMatching, OneSpellPerFrameAndTheDecisionAfterTheBook) {
    WizardTestWorld w;
    TraceGrid rune = FirstCells(50);
    std::vector<std::shared_ptr<Spell>> book;
    // The spell that fits takes the third of four slots. A matcher that stopped at the first good
    // score would decide before the fourth spell was compared, and the loop below would catch it.
    for (int i = 0; i < 4; ++i)
        book.push_back(WizardTestWorld::MakeSpell("S" + std::to_string(i), FirstCells(i * 90), 0.7f));
    book[2] = WizardTestWorld::MakeSpell("Match", rune, 0.7f, 1, Element::Earth);
    w.Setup(book);
    // Setup leaves magic at zero. Adding exactly the cost of 1 also shows that magic equal to the
    // cost is enough to cast.
    w.player->ChangeMagic(1);
    w.Traced(rune);
    // The compare index equals the number of spells already compared, so it runs from 1 to 4 while
    // no outcome is recorded.
    for (int step = 1; step <= 4; ++step) {
        w.Frames(1);
        EXPECT_EQ(w.player->trace.curSpellCompare(), step);
        EXPECT_EQ(w.player->lastTrace.count, 0);
    }
    w.Frames(1);  // the fifth step decides
    ASSERT_EQ(w.player->lastTrace.kind, Kind::Cast);
    EXPECT_EQ(w.player->castingSpell, book[2]);
    // The colour array is indexed by element, and Earth's entry is number 3.
    EXPECT_EQ(w.player->traceDisplay.finishedLine->material.color(), w.player->traceDisplay.elementColours[3]->color());
    EXPECT_TRUE(w.player->traceDisplay.finishedLine->enabled());
    EXPECT_TRUE(w.player->traceDisplay.castSuccessEffect->isPlaying());
    EXPECT_EQ(w.player->sounds.sfxSpellSuccess->playCount(), 1);
    EXPECT_FALSE(w.player->canCast);
    EXPECT_EQ(TaskCount(w.world, "PlayerWizard - ComboSpell"), 1);
    EXPECT_FALSE(w.hud->traceGuide->gameObject().activeSelf());
    // The best match is cleared once it has been used; a score left behind could win over the
    // spells of the next trace.
    EXPECT_EQ(w.player->trace.bestSpellMatch().match, -1.0f);
    EXPECT_EQ(w.player->trace.bestSpellMatch().spell, nullptr);
}

TEST(PlayerWizardMatching, EqualScoresGoToTheEarlierSlot) {
    WizardTestWorld w;
    TraceGrid rune = FirstCells(40);
    // Both spells hold the same rune, so their scores must be equal. A later spell has to score
    // strictly higher to take the lead.
    auto first = WizardTestWorld::MakeSpell("First", rune, 0.5f),
         second = WizardTestWorld::MakeSpell("Second", rune, 0.5f);
    w.Setup({first, second});
    w.Traced(FirstCells(45));
    // Two frames compare the two spells and the third decides.
    w.Frames(3);
    EXPECT_EQ(w.player->lastTrace.spell, first);
}

TEST(PlayerWizardMatching, OnlyTheBestMatchIsPricedAndLowMagicBlocksNothing) {
    WizardTestWorld w;
    TraceGrid rune = FirstCells(40);
    // Cheap has 44 cells against the 40 traced, so it is close, while Dear fits exactly. Magic of
    // 2 would pay for Cheap but not for Dear, which makes a fall back to Cheap visible.
    auto cheap = WizardTestWorld::MakeSpell("Cheap", FirstCells(44), 0.5f, 1);
    auto dear = WizardTestWorld::MakeSpell("Dear", rune, 0.5f, 5);
    w.Setup({cheap, dear});
    w.player->ChangeMagic(2);
    w.Traced(rune);
    w.Frames(3);
    EXPECT_EQ(w.player->lastTrace.kind, Kind::LowMagic);
    EXPECT_EQ(w.player->lastTrace.spell, dear) << "no fall back to the cheaper match";
    EXPECT_EQ(w.player->castingSpell, nullptr);
    // Unlike a failed trace, one that lacks magic starts no pause, so the player can draw again at
    // once.
    EXPECT_TRUE(w.player->canCast);
    EXPECT_FALSE(w.player->traceDisplay.finishedLine->enabled());
    EXPECT_EQ(w.player->sounds.sfxLowMana->playCount(), 1);
    EXPECT_TRUE(w.hud->manaFlashUT) << "the magic bar flashes";
    EXPECT_EQ(w.player->magic, 2.0f) << "nothing is spent";
}

TEST(PlayerWizardMatching, ASpellLightsAsMagicCrossesItsCost) {
    WizardTestWorld w;
    auto spell = WizardTestWorld::MakeSpell("Three", FirstCells(10), 0.7f, 3, Element::Fire);
    w.Setup({spell});
    // The cost is 3. Magic goes from 2.9 to 3.1 and lights the rune, then to 3.6 with no new
    // sound, then to 2.6 and puts it out.
    w.player->ChangeMagic(2.9f);
    w.hud->elementColours[1] = eng::Color(1, 0.4f, 0.1f, 1);
    w.player->ChangeMagic(0.2f);
    EXPECT_EQ(w.hud->spellImageSlots[0]->color, w.hud->elementColours[1]);
    EXPECT_EQ(w.player->sounds.sfxSpellReady->playCount(), 1);
    w.player->ChangeMagic(0.5f);  // still above: nothing new
    EXPECT_EQ(w.player->sounds.sfxSpellReady->playCount(), 1);
    w.player->ChangeMagic(-1.0f);
    EXPECT_EQ(w.hud->spellImageSlots[0]->color, w.hud->defaultRuneColour);
    EXPECT_EQ(w.player->sounds.sfxSpellReady->playCount(), 1) << "unlighting is silent";
}

TEST(PlayerWizardMatching, ASpellDearerThanTheWholePoolNeverLights) {
    WizardTestWorld w;
    auto dear = WizardTestWorld::MakeSpell("Dear", FirstCells(10), 0.7f, 15, Element::Fire);
    w.Setup({dear});
    w.hud->elementColours[1] = eng::Color(1, 0.4f, 0.1f, 1);
    ASSERT_LT(w.player->maxMagic, dear->cost);
    // Magic is held at the top of the pool, and the crossing must be judged on that held value.
    // With a pool of 10, a second hit judged before the limit would reach 20 and wrongly cross the
    // cost of 15.
    for (int hit = 0; hit < 3; ++hit) w.player->ChangeMagic(w.player->maxMagic);  // every hit past the top
    EXPECT_EQ(w.player->magic, w.player->maxMagic);
    EXPECT_EQ(w.hud->spellImageSlots[0]->color, w.hud->defaultRuneColour);
    EXPECT_EQ(w.player->sounds.sfxSpellReady->playCount(), 0);
}

// ---------------------------------------------------------------------------------------------- health and magic

TEST(PlayerWizardHealth, DamageByResistanceImmunityAndVulnerability) {
    // Starting from 10 health, a hit of 4 costs 2 when resisted, 6 when the player is vulnerable
    // and nothing when immune. The last two rows fix the order: immunity wins over resistance, and
    // resistance wins over vulnerability. Applying both factors would cost 3 and leave 7, where 8
    // is expected.
    struct Case {
        std::vector<Element> resist, immune, vulnerable;
        Element element;
        float damage, expectedHealth;
    } cases[] = {
        {{Element::Fire}, {}, {}, Element::Fire, 4, 8},
        {{Element::Fire}, {}, {}, Element::Water, 4, 6},
        {{Element::All}, {}, {}, Element::Ice, 4, 8},
        {{}, {Element::All}, {}, Element::Earth, 4, 10},
        {{}, {Element::Wind}, {}, Element::Wind, 4, 10},
        {{}, {}, {Element::All}, Element::Arcane, 4, 4},
        {{Element::Fire}, {Element::Fire}, {}, Element::Fire, 4, 10},
        {{Element::Fire}, {}, {Element::Fire}, Element::Fire, 4, 8},
    };
    for (const Case& c : cases) {
        WizardTestWorld w;
        w.Setup();
        w.player->resistances = c.resist;
        w.player->immunities = c.immune;
        w.player->vulnerabilities = c.vulnerable;
        w.player->Damage(c.damage, c.element);
        EXPECT_FLOAT_EQ(w.player->health, c.expectedHealth) << ElementName(c.element);
    }
}

TEST(PlayerWizardHealth, HitsShakeTheCameraButTheKillingOneDoesNot) {
    WizardTestWorld w;
    w.Setup();
    w.player->Damage(1, Element::Arcane);
    w.player->Damage(1, Element::Arcane);
    EXPECT_EQ(TaskCount(w.world, "PlayerWizard - CameraShake"), 1) << "a second hit only restarts the shake";
    w.Frames(1);
    EXPECT_FLOAT_EQ(w.camera->noiseAmplitude, 0.5f);
    // Half a second is enough for the restarted shake to run out; its handle must then be empty as
    // well as its task gone.
    w.Frames(30);
    EXPECT_EQ(TaskCount(w.world, "PlayerWizard - CameraShake"), 0);
    EXPECT_FALSE(w.player->camShake.task);
    EXPECT_EQ(w.camera->noiseAmplitude, 0.0f) << "the last frame of a shake leaves it still";
    EXPECT_EQ(w.hud->damageFilter->color.a, 0.0f);

    w.player->Damage(100, Element::Arcane);
    EXPECT_EQ(TaskCount(w.world, "PlayerWizard - CameraShake"), 0);
    EXPECT_EQ(w.player->health, 0.0f);
}

TEST(PlayerWizardHealth, DeathFailsTheRunOnce) {
    WizardTestWorld w;
    w.Run();
    w.Setup();
    // 12 is more than the full health of 10, so the first hit kills. The second must not start
    // another fail task or play the death sound again.
    w.player->Damage(12, Element::Fire);
    w.player->Damage(3, Element::Fire);  // enemies keep swinging at a fallen player
    w.Frames(2);
    EXPECT_EQ(TaskCount(w.world, "Dungeon Fail"), 1);
    EXPECT_EQ(w.player->camAnim->GetCurrentStateName(), "Death");
    EXPECT_EQ(w.player->sounds.sfxOnDeath->playCount(), 1);
    EXPECT_FALSE(w.hud->playerHealthBar->enabled());
    EXPECT_EQ(w.player->health, 0.0f);
}

TEST(PlayerWizardHealth, ALethalHitDrinksTheFirstRevivePotionOnly) {
    WizardTestWorld w;
    w.Run();
    auto revive = std::make_shared<PARevive>();
    auto other = std::make_shared<CountingAction>(true);
    // Revive potions sit at both ends, so the test can tell that the search starts at slot 0,
    // passes over other potions and stops after one.
    w.player->potionBelt = {MakePotion(revive, 50), MakePotion(other), MakePotion(revive, 50)};
    auto first = w.player->potionBelt[0], last = w.player->potionBelt[2];
    w.Setup();
    w.player->Damage(15, Element::Earth);
    // In the same two frames an unrevived death starts the fail task, so its absence here shows
    // that the revival stopped it.
    w.Frames(2);
    EXPECT_EQ(w.player->potionBelt[0], nullptr) << "slot 0 drunk";
    EXPECT_EQ(w.player->potionBelt[2], last) << "slot 2 kept";
    EXPECT_EQ(other->drinks, 0);
    EXPECT_GT(w.player->health, 0.0f);
    EXPECT_EQ(TaskCount(w.world, "Dungeon Fail"), 0) << "revived: the death is not confirmed";
}

TEST(PlayerWizardHealth, MagicAndHealthStayInTheirRange) {
    WizardTestWorld w;
    w.Setup();
    // 8 + 5 stops at 10, then 10 - 9 - 3 stops at 0. Health falls to 7, and healing by 10 stops at
    // the maximum.
    w.player->ChangeMagic(8);
    w.player->ChangeMagic(5);
    EXPECT_EQ(w.player->magic, 10.0f);
    w.player->ChangeMagic(-9);
    w.player->ChangeMagic(-3);
    EXPECT_EQ(w.player->magic, 0.0f);
    w.player->Damage(3, Element::Arcane);
    w.player->Heal(10);
    EXPECT_EQ(w.player->health, w.player->maxHealth);
}

// ---------------------------------------------------------------------------------------------- potions

TEST(PlayerWizardBelt, DrinkingFollowsTheAnswerOfThePotion) {
    WizardTestWorld w;
    auto yes = std::make_shared<CountingAction>(true), no = std::make_shared<CountingAction>(false);
    w.player->potionBelt = {MakePotion(yes), MakePotion(no), nullptr};
    auto refused = w.player->potionBelt[1];
    w.Setup();
    EXPECT_EQ(w.hud->potionTextSlots[0]->text, "35%");

    w.player->ConsumePotion(1);
    EXPECT_EQ(w.player->potionBelt[1], refused) << "a refused potion stays";
    // Slots 3 and -1 lie outside the belt and slot 2 is empty; all three calls must do nothing.
    w.player->ConsumePotion(3);
    w.player->ConsumePotion(-1);
    w.player->ConsumePotion(2);
    w.player->ConsumePotion(0);
    EXPECT_EQ(w.player->potionBelt[0], nullptr);
    EXPECT_EQ(w.hud->potionTextSlots[0]->text, "");
    EXPECT_EQ(yes->drinks, 1);

    // This hit is lethal. An ordinary drink is then refused before the potion is asked, so its
    // count stays at 1, while a forced one still goes through.
    w.player->Damage(50, Element::Arcane);
    w.player->ConsumePotion(1);
    EXPECT_EQ(no->drinks, 1) << "the dead do not drink";
    w.player->ForceConsumePotion(1);
    EXPECT_EQ(no->drinks, 2);
    EXPECT_EQ(w.player->potionBelt[1], nullptr) << "forced: removed whatever the potion answered";
}

TEST(PlayerWizardBelt, AddingNeedsAnEmptySlot) {
    WizardTestWorld w;
    w.Setup();
    // A potion may be put on the belt without an action. The label keeps the fraction of 12.5,
    // although 35 shows no decimals.
    auto a = MakePotion(nullptr, 12.5f), b = MakePotion(nullptr);
    EXPECT_TRUE(w.player->AddPotionToBelt(1, a));
    EXPECT_EQ(w.hud->potionTextSlots[1]->text, "12.5%");
    EXPECT_FALSE(w.player->AddPotionToBelt(1, b));
    EXPECT_EQ(w.player->potionBelt[1], a);
    EXPECT_FALSE(w.player->AddPotionToBelt(3, b));
}

TEST(PlayerWizardBelt, ADrunkPotionLeavesTheInventoryAndThePreparedList) {
    WizardTestWorld w;
    InventoryManager& inventory = w.world.CreateObject("Inventory")->AddComponent<InventoryManager>();
    // The test goes on with the returned pointer and sets its action again, so it does not matter
    // whether the inventory hands back the same object.
    auto potion = inventory.AddItemToInventory(MakePotion(std::make_shared<CountingAction>(true)), 0);
    ASSERT_NE(potion, nullptr);
    potion->potionAction = std::make_shared<CountingAction>(true);
    // The same potion is placed in the prepared list and on the belt, because drinking it must
    // clear both as well as the inventory. The prepared slot is emptied and not erased, which
    // keeps the other slots at their positions.
    inventory.PreparedPotions.potions = {nullptr, potion};
    w.player->potionBelt[1] = potion;
    w.Setup();
    w.player->ConsumePotion(1);
    ASSERT_EQ(inventory.PreparedPotions.potions.size(), 2u) << "the list keeps its length";
    EXPECT_EQ(inventory.PreparedPotions.potions[1], nullptr);
    for (const auto& held : inventory.InventoryData.PotionInventory) EXPECT_NE(held, potion);
}

// ---------------------------------------------------------------------------------------------- life cycle

TEST(PlayerWizardLifecycle, SetUpTwiceRegistersTheHandlersOnce) {
    WizardTestWorld w;
    w.Setup();
    // Magic and health are moved away from their starting values so that the second setup has
    // something visible to reset.
    w.player->ChangeMagic(4);
    w.player->Damage(2, Element::Arcane);
    w.player->SetupPlayer();
    EXPECT_EQ(w.touch->OnTap.size(), 1u);
    EXPECT_EQ(w.touch->OnDrag.size(), 1u);
    EXPECT_EQ(w.player->magic, 0.0f);
    EXPECT_EQ(w.player->health, w.player->maxHealth);
    // The handlers must go with the player, or the touch input would keep calling into a destroyed
    // component. The frame lets the destruction take effect before the lists are read.
    w.world.Destroy(&w.player->gameObject());
    w.Frames(1);
    EXPECT_TRUE(w.touch->OnTap.empty()) << "a removed player unsubscribes";
    EXPECT_TRUE(w.touch->OnDrag.empty());
}

TEST(PlayerWizardLifecycle, PauseHoldsMatchingAndMissileEffects) {
    WizardTestWorld w;
    w.Setup({WizardTestWorld::MakeSpell("A", FirstCells(20), 0.5f)});
    eng::GameObject* m = w.world.CreateObject("Missile");
    auto& missile = m->AddComponent<MagicMissile>();
    auto& ps = m->AddComponent<eng::ParticleSystem>();
    missile.ps = &ps;
    ps.Play();
    // The missile is put on the list by hand, so pausing has an effect to hold without a spell
    // being cast first.
    w.player->activeMissiles.push_back(&missile);
    w.Traced(FirstCells(20));
    w.player->Pause(true);
    // Five frames would be plenty to finish this book of one spell. After the pause, two frames do
    // it: one compares and one decides.
    w.Frames(5);
    EXPECT_EQ(w.player->trace.curSpellCompare(), 0);
    EXPECT_TRUE(ps.isPaused());
    EXPECT_TRUE(w.player->isPaused());
    w.player->Pause(false);
    EXPECT_TRUE(ps.isPlaying());
    w.Frames(2);
    EXPECT_EQ(w.player->lastTrace.kind, Kind::Cast);
}

TEST(PlayerWizardLifecycle, ShutDownEndsTheShakeAndTheCastTask) {
    WizardTestWorld w;
    w.Setup();
    w.player->Damage(1, Element::Arcane);
    w.Traced(FirstCells(10));
    w.Frames(1);  // empty book: the failed-trace task starts
    ASSERT_EQ(TaskCount(w.world, "PlayerWizard - ComboSpell"), 1);
    w.player->ShutDown();
    EXPECT_EQ(TaskCount(w.world, "PlayerWizard - ComboSpell"), 0);
    EXPECT_EQ(TaskCount(w.world, "PlayerWizard - CameraShake"), 0);
    // Damage can still arrive after shutdown, and it must not start a task that nobody would end.
    w.player->Damage(1, Element::Arcane);
    EXPECT_EQ(TaskCount(w.world, "PlayerWizard - CameraShake"), 0) << "no new shakes once the run is over";
    EXPECT_FALSE(w.player->canCast);
}

TEST(PlayerWizardLifecycle, CreationTakesTheRunsEventAndGivesTheHudItsColours) {
    WizardTestWorld w;
    eng::GameObject* event = w.targetObject;
    // Setup is not called in this test. The event and the colour are set before the first frame,
    // because that frame is when the player takes the event, registers its handlers and passes its
    // colours to the HUD.
    w.Run().SpawnedEvent = event;
    w.player->traceDisplay.elementColours[2]->SetColor(eng::Color(0.2f, 0.4f, 0.9f, 1));
    w.Frames(1);
    EXPECT_EQ(w.player->spawnedEvent.get(), w.target);
    EXPECT_EQ(w.touch->OnDrag.size(), 1u) << "set up for the run";
    EXPECT_EQ(w.hud->elementColours[2], eng::Color(0.2f, 0.4f, 0.9f, 1));
}

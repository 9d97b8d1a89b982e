/*
 * Drinks potions through PotionAction::DrinkPotion and checks the answer, the change to the player
 * and, for timed effects, the HUD timer and the moment the effect ends. MakePotion builds the
 * potions in code, and the fixture adds an effect audio source whose plays are recorded. A drink
 * starts its effect at once; stepping frames then drives the task that fills the timer and later
 * takes the effect away. Since several potions can share one action record, some tests look at
 * what the record holds and what must belong to the single drink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/combat/potion_effects/PADamageBuff.h"
#include "game/combat/potion_effects/PADamageResist.h"
#include "game/combat/potion_effects/PAHealthGain.h"
#include "game/combat/potion_effects/PALuck.h"
#include "game/combat/potion_effects/PAMagicGain.h"
#include "game/combat/potion_effects/PAMagicRegen.h"
#include "game/combat/potion_effects/PAMystery.h"
#include "game/combat/potion_effects/PARevive.h"
#include "game/fx/AudioManager.h"
#include "game/ui/hud/PotionTimer.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

using combat_test::CombatFixture;

// Level growth is not set here, so a test of it fills in level and scaledEffectiveness afterwards.
// The strength is in percent: 30 means 30 % of a maximum, or a factor of 1.3.
std::shared_ptr<Potion> MakePotion(std::string name, std::shared_ptr<PotionAction> action, float effectiveness,
                                   Element element = Element::Arcane, float duration = 0) {
    auto p = std::make_shared<Potion>();
    p->name = std::move(name);
    p->potionAction = std::move(action);
    p->effectiveness = effectiveness;
    p->affectedElement = element;
    p->duration = duration;
    return p;
}

int Count(const std::vector<Element>& list, Element e) {
    return static_cast<int>(std::count(list.begin(), list.end(), e));
}

// Gives the modifier of the first entry for the element, and 0 when there is none; the buffs used
// here are above 1, so 0 can stand for absent.
float BuffOf(const PlayerWizard& p, Element e) {
    for (const PotionBuff& b : p.DMGBUFF)
        if (b.element == e) return b.Modifier;
    return 0;
}

class PotionActionTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // The scene's audio manager with its effect source: what it plays is what the drinker hears.
        audio = &world.CreateObject("AudioManager")->AddComponent<AudioManager>();
        audio->EffectAudioSource = &world.CreateObject("Effects")->AddComponent<eng::AudioSource>();
        world.audio.output = [this](const eng::AudioEvent& e) {
            if (e.kind == eng::AudioEvent::Kind::Play && e.source == audio->EffectAudioSource.get())
                played.push_back(e.clip);
        };
    }
    AudioManager* audio = nullptr;
    std::vector<const eng::AudioClip*> played;
};

// Runs one table of player states against fresh actions: an accepted drink must sound once, a
// refused one must stay silent and leave health, magic, buffs and resistances as they were.
TEST_F(PotionActionTest, EachKindRefusesWhenItCannotTakeEffect) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<PotionAction>()> make;
        std::function<void(PlayerWizard&)> setUp;
        bool accepted;
    };
    // Each case drinks a Fire potion of strength 30 for 5 s. That is why a Fire resistance or Fire
    // buff already there refuses it, while a Water buff does not stand in the way.
    const Case cases[] = {
        {"health at full", [] { return std::make_shared<PAHealthGain>(); }, [](PlayerWizard&) {}, false},
        {"health hurt", [] { return std::make_shared<PAHealthGain>(); }, [](PlayerWizard& p) { p.health = 5; }, true},
        {"magic at full", [] { return std::make_shared<PAMagicGain>(); }, [](PlayerWizard& p) { p.magic = 10; }, false},
        {"magic short", [] { return std::make_shared<PAMagicGain>(); }, [](PlayerWizard& p) { p.magic = 2; }, true},
        {"revive alive", [] { return std::make_shared<PARevive>(); }, [](PlayerWizard& p) { p.health = 0.5f; }, false},
        {"revive dead", [] { return std::make_shared<PARevive>(); }, [](PlayerWizard& p) { p.health = 0; }, true},
        {"luck", [] { return std::make_shared<PALuck>(); }, [](PlayerWizard&) {}, true},
        {"regeneration", [] { return std::make_shared<PAMagicRegen>(); }, [](PlayerWizard&) {}, true},
        {"resist already resisted", [] { return std::make_shared<PADamageResist>(); },
         [](PlayerWizard& p) { p.resistances = {Element::Fire}; }, false},
        {"resist all does not stand for fire here", [] { return std::make_shared<PADamageResist>(); },
         [](PlayerWizard& p) { p.resistances = {Element::All}; }, true},
        {"buff of a running element", [] { return std::make_shared<PADamageBuff>(); },
         [](PlayerWizard& p) {
             p.DMGBUFF = {{Element::Fire, 1.5f}};
         },
         false},
        {"buff of another element", [] { return std::make_shared<PADamageBuff>(); },
         [](PlayerWizard& p) {
             p.DMGBUFF = {{Element::Water, 1.5f}};
         },
         true},
        {"mystery with nothing to draw", [] { return std::make_shared<PAMystery>(); }, [](PlayerWizard&) {}, false},
    };
    eng::AudioClip clip{"gulp", 0.2f};
    for (const Case& c : cases) {
        // The player is shared by the cases, so what the last one changed is undone before setUp
        // brings in the new state.
        player->health = player->maxHealth;
        player->magic = 0;
        player->resistances.clear();
        player->DMGBUFF.clear();
        c.setUp(*player);
        played.clear();
        // No frame runs in this loop, so the 5 s of an accepted effect never pass and its ending
        // cannot disturb a later case.
        auto potion = MakePotion("P", c.make(), 30, Element::Fire, 5);
        potion->SFX = &clip;
        // Taken after setUp, so a refusal is compared with the case's own state rather than the
        // reset one.
        const float health = player->health, magic = player->magic;
        const size_t buffs = player->DMGBUFF.size(), resists = player->resistances.size();
        EXPECT_EQ(c.accepted, PotionAction::DrinkPotion(*potion, *player)) << c.what;
        EXPECT_EQ(c.accepted ? 1u : 0u, played.size()) << c.what << ": the sound plays exactly when accepted";
        if (!c.accepted) {
            EXPECT_EQ(health, player->health) << c.what;
            EXPECT_EQ(magic, player->magic) << c.what;
            EXPECT_EQ(buffs, player->DMGBUFF.size()) << c.what;
            EXPECT_EQ(resists, player->resistances.size()) << c.what;
        }
    }
}

TEST_F(PotionActionTest, GainsAreSharesOfTheMaximumAndNeverExceedIt) {
    auto health = MakePotion("Health", std::make_shared<PAHealthGain>(), 30);
    // 30 % of 10 is 3, and 9 + 3 = 12 is cut back to the maximum of 10.
    player->health = 9;
    ASSERT_TRUE(PotionAction::DrinkPotion(*health, *player));
    EXPECT_FLOAT_EQ(10.0f, player->health);

    auto magic = MakePotion("Magic", std::make_shared<PAMagicGain>(), 20);
    magic->level = 2;
    magic->scaledEffectiveness = 5;  // Effectiveness 30 of maximum 10
    player->magic = 1;
    ASSERT_TRUE(PotionAction::DrinkPotion(*magic, *player));
    // Two levels of 5 on a base of 20 make 30 %, so 3 points on top of the 1 left give 4.
    EXPECT_FLOAT_EQ(4.0f, player->magic);

    auto revive = MakePotion("Revive", std::make_shared<PARevive>(), 50);
    player->health = 0;
    ASSERT_TRUE(PotionAction::DrinkPotion(*revive, *player));
    EXPECT_FLOAT_EQ(5.0f, player->health);
}

TEST_F(PotionActionTest, DamageBuffMultipliesByOnePlusStrengthForItsDuration) {
    auto potion = MakePotion("Fire Tonic", std::make_shared<PADamageBuff>(), 35, Element::Fire, 2);
    dt = 0.25f;  // exact in binary, so the 2 s end falls on a known frame
    ASSERT_TRUE(PotionAction::DrinkPotion(*potion, *player));
    EXPECT_FLOAT_EQ(1.35f, BuffOf(*player, Element::Fire));
    ASSERT_EQ(1u, hud->PotionTimers.size());
    Step(8);  // the task's clock has shown 0 .. 1.75 s
    EXPECT_EQ(1u, player->DMGBUFF.size());
    auto* fill = hud->PotionTimers[0]->GetComponent<PotionTimer>()->TimerImage.get();
    ASSERT_NE(nullptr, fill);
    // The last time the task saw is 1.75 s, and 1.75 / 2 = 0.875 of the timer image.
    EXPECT_FLOAT_EQ(0.875f, fill->fillAmount());
    // The ninth call sees 2 s, the end of the duration, and must clear the buff and its timer in
    // that same frame.
    Step(1);
    EXPECT_TRUE(player->DMGBUFF.empty());
    EXPECT_TRUE(hud->PotionTimers.empty());
}

TEST_F(PotionActionTest, ResistanceLastsLongerTheStrongerThePotion) {
    auto potion = MakePotion("Fire Ward", std::make_shared<PADamageResist>(), 35, Element::Fire, 10);
    player->resistances = {Element::Water};
    ASSERT_TRUE(PotionAction::DrinkPotion(*potion, *player));
    EXPECT_EQ(1, Count(player->resistances, Element::Fire));
    // 10 s x 1.35 = 13.5 s: still there at 13.4 s of task time, gone once the clock reaches 13.5 s.
    dt = 0.1f;
    Step(135);
    EXPECT_EQ(1, Count(player->resistances, Element::Fire));
    // 0.1 has no exact binary form, so the summed clock may miss 13.5 s by a hair; the end is
    // waited for over a few frames instead of being tied to one.
    StepUntil([&] { return Count(player->resistances, Element::Fire) == 0; }, 5);
    EXPECT_EQ(0, Count(player->resistances, Element::Fire));
    EXPECT_EQ(1, Count(player->resistances, Element::Water)) << "only the potion's own entry goes";
    // The first call falls a frame after the drink and sees 0 s, so 13.5 s on the task's clock is
    // 13.6 s of world time; the tolerance allows a frame for rounding.
    EXPECT_NEAR(13.6f, world.time.time, 0.11f);
}

// Two potions naming the same shared record overlap; each buff must end at its own time and take its own timer,
// whichever ends first, although the record's TimerIndex and potion belong to the latest drink.
TEST_F(PotionActionTest, OverlappingBuffsOfOneRecordEndInEitherOrderWithTheirOwnTimers) {
    // Both rounds use the same player, HUD and running clock, so each must finish with no buff or
    // timer left, and end times are reckoned from the time of the drink.
    for (bool laterEndsFirst : {true, false}) {
        SCOPED_TRACE(laterEndsFirst ? "the later drink ends first" : "the earlier drink ends first");
        auto record = std::make_shared<PADamageBuff>();
        // The water potion is drunk 0.5 s after the fire one. With 3 s and 1 s, water ends at 1.5
        // s and fire at 3 s; swapped, fire ends at 1 s and water at 3.5 s.
        const float fireD = laterEndsFirst ? 3.0f : 1.0f, waterD = laterEndsFirst ? 1.0f : 3.0f;
        auto fire = MakePotion("Fire Tonic", record, 50, Element::Fire, fireD);
        auto water = MakePotion("Water Tonic", record, 20, Element::Water, waterD);
        dt = 0.1f;
        const float fireAt = world.time.time;
        ASSERT_TRUE(PotionAction::DrinkPotion(*fire, *player));
        // The newest timer is the last in the list, so it must be taken before the next drink.
        eng::ObjRef fireTimer = hud->PotionTimers.back();
        Step(5);
        const float waterAt = world.time.time;
        ASSERT_TRUE(PotionAction::DrinkPotion(*water, *player));
        eng::ObjRef waterTimer = hud->PotionTimers.back();
        // The shared record now points at the water timer, position 1. When fire ends first, a
        // task trusting this index would take the water timer away and leave its own.
        EXPECT_EQ(1, record->TimerIndex);
        ASSERT_EQ(2u, hud->PotionTimers.size());

        const Element firstOut = laterEndsFirst ? Element::Water : Element::Fire;
        const Element lastOut = laterEndsFirst ? Element::Fire : Element::Water;
        eng::ObjRef firstTimer = laterEndsFirst ? waterTimer : fireTimer;
        eng::ObjRef lastTimer = laterEndsFirst ? fireTimer : waterTimer;
        const float firstEnd = laterEndsFirst ? waterAt + waterD : fireAt + fireD;
        const float lastEnd = laterEndsFirst ? fireAt + fireD : waterAt + waterD;

        StepUntil([&] { return BuffOf(*player, firstOut) == 0; }, 100);
        // The task's clock reaches D in the frame that begins D after the drink (give or take a frame of
        // rounding in the summed frame times); removal comes in that frame.
        EXPECT_NEAR(firstEnd + dt, world.time.time, dt + 0.01f);
        EXPECT_FLOAT_EQ(lastOut == Element::Fire ? 1.5f : 1.2f, BuffOf(*player, lastOut));
        ASSERT_EQ(1u, hud->PotionTimers.size());
        EXPECT_TRUE(lastTimer == hud->PotionTimers[0]);
        EXPECT_FALSE(firstTimer) << "the ended buff's own timer is removed";

        // The survivor keeps filling its own timer, now at position 0, and ends at its own time.
        auto* fill = lastTimer->GetComponent<PotionTimer>()->TimerImage.get();
        ASSERT_NE(nullptr, fill);
        const float before = fill->fillAmount();
        Step(2);
        EXPECT_GT(fill->fillAmount(), before);
        StepUntil([&] { return player->DMGBUFF.empty(); }, 100);
        EXPECT_NEAR(lastEnd + dt, world.time.time, dt + 0.01f);
        EXPECT_TRUE(hud->PotionTimers.empty());
        EXPECT_FALSE(lastTimer);
    }
}

TEST_F(PotionActionTest, BuffTaskEndsWithTheHud) {
    auto potion = MakePotion("Fire Tonic", std::make_shared<PADamageBuff>(), 35, Element::Fire, 2);
    ASSERT_TRUE(PotionAction::DrinkPotion(*potion, *player));
    // With 2 s to run and only two frames stepped, the task can only have ended because the HUD
    // went.
    world.Destroy(&hud->gameObject());
    Step(2);
    EXPECT_EQ(0, LiveTasksNamed("default"));
}

TEST_F(PotionActionTest, MysteryDrinksADrawnCataloguePotionWithThatPotionsOwnData) {
    auto heal = std::make_shared<PotionDataScriptable>();
    heal->potion = MakePotion("Health", std::make_shared<PAHealthGain>(), 50);
    auto buff = std::make_shared<PotionDataScriptable>();
    buff->potion = MakePotion("Earth Tonic", std::make_shared<PADamageBuff>(), 10, Element::Earth, 4);
    auto mysteryRecord = std::make_shared<PAMystery>();
    // The list holds its entries weakly, so heal and buff have to stay in scope through both
    // drinks.
    mysteryRecord->PossibleEffects = {heal, buff};
    // Strength 99, Fire and 60 s differ from both listed potions, so a buff of 1.99 on Fire would
    // show that the mystery's own data had been used.
    auto mystery = MakePotion("Mystery", mysteryRecord, 99, Element::Fire, 60);

    // At full health the drawn health potion refuses: the mystery potion stays and the next try draws anew.
    world.random.ForceInt(0);
    EXPECT_FALSE(PotionAction::DrinkPotion(*mystery, *player));
    EXPECT_EQ(nullptr, mysteryRecord->potion);
    world.random.ForceInt(1);
    EXPECT_TRUE(PotionAction::DrinkPotion(*mystery, *player));
    EXPECT_FLOAT_EQ(1.1f, BuffOf(*player, Element::Earth)) << "the catalogue potion's strength and element";
    EXPECT_EQ(0, BuffOf(*player, Element::Fire));
    EXPECT_EQ(mystery.get(), mysteryRecord->potion);
}

// A mystery potion listing itself, or two listing each other: drinking refuses instead of recursing, and once the
// catalogue lets go of the entries nothing keeps them alive.
TEST_F(PotionActionTest, MysteryCyclesRefuseToRecurseAndOwnNothing) {
    for (bool mutual : {false, true}) {
        SCOPED_TRACE(mutual ? "two mystery potions listing each other" : "a mystery potion listing itself");
        // Declared outside the inner block, so they can still be asked after the owning pointers
        // in there are gone.
        std::weak_ptr<PotionDataScriptable> first, second;
        {
            auto a = std::make_shared<PotionDataScriptable>();
            auto b = std::make_shared<PotionDataScriptable>();
            auto recordA = std::make_shared<PAMystery>();
            auto recordB = std::make_shared<PAMystery>();
            a->potion = MakePotion("Mystery", recordA, 10);
            b->potion = MakePotion("Other Mystery", recordB, 10);
            // Without mutual the list leads from a straight back to a; with it the way is a, b, a.
            // One entry per list makes the draw certain, so the ring is entered whatever the
            // random numbers.
            recordA->PossibleEffects = {mutual ? b : a};
            recordB->PossibleEffects = {a};
            EXPECT_FALSE(PotionAction::DrinkPotion(*a->potion, *player));
            first = a;
            second = b;
        }
        // Entry, potion, action and list form a ring; were the list to own its entries, their
        // counts would never reach zero here.
        EXPECT_TRUE(first.expired());
        EXPECT_TRUE(second.expired());
    }
}

TEST_F(PotionActionTest, VisualEffectIsPlacedOnTheDrinkerAtItsOwnOffset) {
    auto potion = MakePotion("Luck", std::make_shared<PALuck>(), 0);
    eng::GameObject* fx = EffectTemplate("Sparkle");
    fx->transform().localPosition = {0, 0.5f, 0};
    potion->visualEffect = fx;
    // Moved away from the origin so that a copy placed without regard to the drinker would be
    // seen: 2 from the player and 0.5 from the template give (2, 0.5, 0).
    player->gameObject().transform().localPosition = {2, 0, 0};
    ASSERT_TRUE(PotionAction::DrinkPotion(*potion, *player));
    std::vector<eng::ParticleSystem*> systems;
    world.FindAll<eng::ParticleSystem>(systems);
    eng::GameObject* copy = nullptr;
    for (auto* ps : systems)
        if (ps->gameObject().name() == "Sparkle") copy = &ps->gameObject();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(&player->gameObject().transform(), copy->transform().parent());
    EXPECT_EQ((eng::Vec3{2, 0.5f, 0}), copy->transform().position());
}

// Answers what the test tells it to, and counts the drinks.
class AnsweringPotionAction : public PotionAction {
public:
    bool answer = true;
    int drinks = 0;
    bool Drink(PlayerWizard& player, Potion& potionData) override {
        ++drinks;
        // The base class notes the drinker and the potion, which the test reads back; its own
        // answer is dropped.
        PotionAction::Drink(player, potionData);
        return answer;
    }
};

TEST(DrinkPotionTest, AnswersWhatThePotionsActionAnswersAndFalseWithoutOne) {
    Potion p;
    auto* player = reinterpret_cast<PlayerWizard*>(&p);  // only stored by the action, never used
    EXPECT_FALSE(PotionAction::DrinkPotion(p, *player));

    auto action = std::make_shared<AnsweringPotionAction>();
    p.potionAction = action;
    EXPECT_TRUE(PotionAction::DrinkPotion(p, *player));
    EXPECT_EQ(action->potion, &p);
    EXPECT_EQ(action->consumer, player);
    action->answer = false;
    EXPECT_FALSE(PotionAction::DrinkPotion(p, *player));
    EXPECT_EQ(action->drinks, 2);
}

}  // namespace

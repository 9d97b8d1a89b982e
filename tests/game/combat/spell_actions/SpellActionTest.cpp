/*
 * Casts spells through SpellAction::CastSpell and watches what reaches the target, the player's
 * magic and immunities, the HUD timers and the live tasks. Cost and protection take effect in the
 * cast itself, while damage and endings come from tasks that advance as frames are stepped. Those
 * tasks read an action record that spells may share, so some tests let casts overlap or repeat.
 * Others take away the target or the HUD, check where effects are placed, or look at the bare
 * hand-over of a cast to its action.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/NumberFormat.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellData.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/spell_actions/SADirectDamage.h"
#include "game/combat/spell_actions/SADoT.h"
#include "game/combat/spell_actions/SAShield.h"
#include "game/runtime/AutoDestroyPS.h"
#include "game/ui/hud/PotionTimer.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

using combat_test::CombatFixture;

bool Has(const std::vector<Element>& list, Element e) { return std::find(list.begin(), list.end(), e) != list.end(); }

// The scaled value is the gain per level, on top of the damage or, for a lengthening shield, of
// the duration; at level 0 it adds nothing.
std::shared_ptr<Spell> MakeSpell(std::string name, std::shared_ptr<SpellAction> action, Element element, float damage,
                                 float scaled, int level, float cost, float duration, float interval = 0) {
    auto s = std::make_shared<Spell>();
    s->name = std::move(name);
    s->castAction = std::move(action);
    s->damageType = element;
    s->damage = damage;
    s->scaledDamage = scaled;
    s->level = level;
    s->cost = cost;
    s->duration = duration;
    s->intervalTime = interval;
    return s;
}

class SpellActionTest : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // Enough for the spells built here, which cost at most 4.
        player->magic = 10;
    }
};

TEST_F(SpellActionTest, DirectDamageLandsAfterTheTravelTimeWithTheFirstMatchingBuff) {
    struct Case {
        Element element;
        std::vector<PotionBuff> buffs;
        float expected;
    };
    // Fire spell of damage 4, scaled 2, level 1 deals 6 unbuffed; the first Fire entry applies.
    const Case cases[] = {
        {Element::Fire, {}, 6.0f},
        {Element::Fire, {{Element::Fire, 1.25f}}, 7.5f},
        {Element::Fire, {{Element::Water, 2.0f}, {Element::Fire, 1.25f}, {Element::Fire, 3.0f}}, 7.5f},
        {Element::Water, {{Element::Fire, 1.25f}}, 6.0f},
    };
    for (const Case& c : cases) {
        enemy->hits.clear();
        // In the third case the Water entry is passed over and 6 x 1.25 = 7.5 is dealt; taking the
        // last Fire entry instead would give 18.
        player->DMGBUFF = c.buffs;
        player->magic = 10;
        auto action = std::make_shared<SADirectDamage>();
        auto spell = MakeSpell("Bolt", action, c.element, 4, 2, 1, 3, 0.5f);
        SpellAction::CastSpell(*spell, *player, enemy);
        EXPECT_FLOAT_EQ(7.0f, player->magic) << "the cost is paid when the spell takes effect";
        // The task's first call sees time 0; it lands in the first call whose time reaches 0.5 s (frame 31).
        Step(30);
        EXPECT_TRUE(enemy->hits.empty());
        Step(1);
        ASSERT_EQ(1u, enemy->hits.size());
        EXPECT_FLOAT_EQ(c.expected, enemy->hits[0].damage);
        EXPECT_EQ(c.element, enemy->hits[0].element);
        // Another second of frames would bring out a task that strikes again after landing.
        Step(60);
        EXPECT_EQ(1u, enemy->hits.size()) << "one impact per cast";
    }
}

TEST_F(SpellActionTest, APendingImpactLandsWithTheNewerCastOfTheSameRecord) {
    auto action = std::make_shared<SADirectDamage>();
    // Slow is due after 1 s and fast 0.2 s after its own cast. Only 10 frames, a sixth of a
    // second, lie between the casts, so slow is still on its way when the record is overwritten.
    auto slow = MakeSpell("Slow", action, Element::Fire, 1, 0, 0, 0, 1.0f);
    auto fast = MakeSpell("Fast", action, Element::Water, 5, 0, 0, 0, 0.2f);
    SpellAction::CastSpell(*slow, *player, enemy);
    Step(10);
    SpellAction::CastSpell(*fast, *player, enemy);
    Step(120);
    // Both impacts read the shared record, which now holds the water spell.
    ASSERT_EQ(2u, enemy->hits.size());
    for (const auto& hit : enemy->hits) {
        EXPECT_FLOAT_EQ(5.0f, hit.damage);
        EXPECT_EQ(Element::Water, hit.element);
    }
}

TEST_F(SpellActionTest, DirectDamageOnARemovedTargetDealsNothing) {
    auto action = std::make_shared<SADirectDamage>();
    auto spell = MakeSpell("Bolt", action, Element::Fire, 4, 0, 0, 0, 0.1f);
    SpellAction::CastSpell(*spell, *player, enemy);
    // The target goes before the 0.1 s of travel are over; the task must notice this and end
    // instead of striking through a dead pointer.
    world.Destroy(&enemy->gameObject());
    Step(30);
    EXPECT_EQ(0, LiveTasksNamed("default"));
}

class DoTTest : public SpellActionTest {
protected:
    std::shared_ptr<SADoT> action = std::make_shared<SADoT>();
    // A hit of 2 each second for 3 s makes three hits, at a cost of 1.
    std::shared_ptr<Spell> spell = MakeSpell("Burn", action, Element::Fire, 2, 0, 0, 1, 3.0f, 1.0f);
};

TEST_F(DoTTest, HitsOncePerIntervalAtNormalFrameRatesAndLagsOnePerFrameWhenSlow) {
    struct Case {
        float dt;
        std::vector<long> hitCalls;  // which calls of the task (0 = the first) deal a hit
    };
    // At 60 fps the hits come as the task's time passes 1, 2 and 3 s. At 1.5 s a frame the task sees
    // 0, 1.5, 3, 4.5: one hit is due at 1.5, three at 3 and 4.5, but never more than one a frame.
    const Case cases[] = {{1.0f / 60.0f, {60, 120, 180}}, {1.5f, {1, 2, 3}}};
    // With 1.5 s frames the third hit falls at 4.5 s, past the 3 s duration, so the task has to
    // live on until the hits it owes are dealt.
    for (const Case& c : cases) {
        enemy->hits.clear();
        dt = c.dt;
        SpellAction::CastSpell(*spell, *player, enemy);
        const long castFrame = world.time.frameCount;  // the task's first call is in the next frame
        StepUntil([&] { return LiveTasksNamed("Damage Over Time") == 0; });
        ASSERT_EQ(c.hitCalls.size(), enemy->hits.size()) << "dt " << c.dt;
        for (size_t i = 0; i < c.hitCalls.size(); ++i) {
            // Taking off the cast frame and one more numbers the task's first call 0; a difference
            // of 1 is allowed for rounding in the summed times.
            EXPECT_NEAR(c.hitCalls[i], enemy->hits[i].frame - castFrame - 1, 1) << "dt " << c.dt << " hit " << i;
            EXPECT_FLOAT_EQ(2.0f, enemy->hits[i].damage);
        }
        EXPECT_TRUE(hud->PotionTimers.empty()) << "the timer goes with the task";
    }
}

TEST_F(DoTTest, ShowsAndFillsItsTimerAndRecastRestartsWithANewTimer) {
    SpellAction::CastSpell(*spell, *player, enemy);
    ASSERT_EQ(1u, hud->PotionTimers.size());
    // After the recast this pointer is only compared, not read, as the object may be gone by then.
    eng::GameObject* first = hud->PotionTimers[0].get();
    Step(91);  // time 1.5 s: one hit
    // The hit due at 1 s has come and the one at 2 s has not, and 1.5 of 3 s fills half the timer.
    EXPECT_EQ(1, action->dotHits);
    auto* fill = first->GetComponent<PotionTimer>()->TimerImage.get();
    ASSERT_NE(nullptr, fill);
    EXPECT_NEAR(0.5f, fill->fillAmount(), 0.01f);

    SpellAction::CastSpell(*spell, *player, enemy);
    EXPECT_EQ(0, action->dotHits);
    ASSERT_EQ(1u, hud->PotionTimers.size()) << "the old timer is replaced, not added to";
    EXPECT_NE(first, hud->PotionTimers[0].get());
    Step(1);
    // The first cast's task must be gone after one frame; two running together would deal hits at
    // double pace.
    EXPECT_EQ(1, LiveTasksNamed("Damage Over Time"));
    StepUntil([&] { return LiveTasksNamed("Damage Over Time") == 0; });
    EXPECT_EQ(4u, enemy->hits.size()) << "one before the recast, three after it";
    EXPECT_TRUE(hud->PotionTimers.empty());
}

TEST_F(DoTTest, EndsAndDropsItsTimerWhenTheTargetIsGone) {
    SpellAction::CastSpell(*spell, *player, enemy);
    // 70 frames pass the first hit at 1 s and stop well before the second, so the target vanishes
    // in mid-run.
    Step(70);
    world.Destroy(&enemy->gameObject());
    Step(2);
    EXPECT_EQ(0, LiveTasksNamed("Damage Over Time"));
    EXPECT_TRUE(hud->PotionTimers.empty());
}

TEST_F(DoTTest, PerHitEffectUnlessThePoolIdIsTheEmptyText) {
    eng::GameObject* fx = EffectTemplate("BurnHit");
    // Long-lived particles keep every copy in the scene until the run is over, so the copies can be counted.
    fx->GetComponent<eng::ParticleSystem>()->duration = 100;
    spell->DOTVisualEffect = fx;
    struct Case {
        // No value and an empty text are different cases here: only the empty text turns the
        // effect off, and the hits land either way.
        std::optional<std::string> poolId;
        int effects;
    };
    // A copied spell has no pool id at all, which counts as not empty.
    const Case cases[] = {{std::nullopt, 3}, {std::string("BurnPool"), 3}, {std::string(), 0}};
    for (const Case& c : cases) {
        spell->DOTVEPoolID = c.poolId;
        SpellAction::CastSpell(*spell, *player, enemy);
        StepUntil([&] { return LiveTasksNamed("Damage Over Time") == 0; });
        EXPECT_EQ(3u, enemy->hits.size());
        EXPECT_EQ(c.effects, EffectsNamed("BurnHit")) << (c.poolId ? "\"" + *c.poolId + "\"" : std::string("absent"));
        enemy->hits.clear();
        // Copies left from this case would be counted in the next, so they are removed and a frame
        // is run to carry the removal out.
        std::vector<eng::ParticleSystem*> systems;
        world.FindAll<eng::ParticleSystem>(systems);
        for (auto* ps : systems)
            if (ps->gameObject().name() == "BurnHit") world.Destroy(&ps->gameObject());
        Step();
    }
}

class ShieldTest : public SpellActionTest {
protected:
    std::shared_ptr<SAShield> action = std::make_shared<SAShield>();
    // Costs 4 and holds for 2 s; damage and growth are 0, so the length is the plain duration.
    std::shared_ptr<Spell> spell = MakeSpell("Shield", action, Element::Arcane, 0, 0, 0, 4, 2.0f);
};

TEST_F(ShieldTest, GuardsAgainstEverythingForItsDurationWithATimer) {
    dt = 0.25f;  // exact in binary, so the 2 s end falls on a known frame
    SpellAction::CastSpell(*spell, *player, enemy);
    // Checked before any frame has run: the guard goes up in the cast itself, not in the task's
    // first call.
    EXPECT_TRUE(Has(player->immunities, Element::All));
    EXPECT_FLOAT_EQ(6.0f, player->magic);
    ASSERT_EQ(1u, hud->PotionTimers.size());
    Step(8);  // the task has seen 0 .. 1.75 s
    EXPECT_TRUE(Has(player->immunities, Element::All));
    auto* fill = hud->PotionTimers[0]->GetComponent<PotionTimer>()->TimerImage.get();
    ASSERT_NE(nullptr, fill);
    EXPECT_FLOAT_EQ(0.875f, fill->fillAmount());
    // The ninth call sees 2 s, so guard, timer and task end together in this frame.
    Step(1);
    EXPECT_FALSE(Has(player->immunities, Element::All));
    EXPECT_TRUE(hud->PotionTimers.empty());
    EXPECT_EQ(0, LiveTasksNamed("default"));
}

// Each level adds the spell's scaled seconds: a shield of level 2 with 0.5 s per level guards 3 s, not 2 s.
TEST_F(ShieldTest, AnUpgradedShieldGuardsLongerByItsScaledSecondsPerLevel) {
    dt = 0.25f;
    auto upgraded = MakeSpell("Shield", action, Element::Arcane, 0, 0.5f, 2, 4, 2.0f);
    upgraded->lengthensWithLevel = true;
    SpellAction::CastSpell(*upgraded, *player, enemy);
    Step(12);  // the task has seen 0 .. 2.75 s
    EXPECT_TRUE(Has(player->immunities, Element::All)) << "still guarding past the base duration";
    Step(1);
    EXPECT_FALSE(Has(player->immunities, Element::All));
}

// The spell book and the battle read one length: a levelled shield of the shipped game says how long it holds,
// and holds exactly that long.
TEST_F(ShieldTest, ALevelledShieldSaysItsLongerTimeAndHoldsForIt) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    std::shared_ptr<SpellData> entry = content.SpellEntry("Shield");
    ASSERT_TRUE(entry && entry->spell);
    // A copy, so raising the level and setting the action leave the catalogue's own spell as it
    // was.
    Spell levelled(*entry->spell);
    levelled.level = 2;
    levelled.castAction = action;
    // With no growth both lengths would be the same, and the text could not name one while lacking
    // the other.
    ASSERT_GT(levelled.scaledDamage, 0) << "the shipped shield grows with its level";
    const float base = entry->spell->duration;
    const float lasts = base + 2 * levelled.scaledDamage;
    EXPECT_FLOAT_EQ(lasts, levelled.LastingSeconds());
    EXPECT_NE(levelled.Description().find(eng::FormatGeneral(lasts) + " seconds"), std::string::npos)
        << levelled.Description();
    EXPECT_EQ(levelled.Description().find(eng::FormatGeneral(base) + " seconds"), std::string::npos);

    dt = 0.25f;
    SpellAction::CastSpell(levelled, *player, enemy);
    ASSERT_TRUE(Has(player->immunities, Element::All));
    // Meets the end only if the length is a multiple of 0.25 s: 3 s is 12 frames, and the next
    // call sees 3 s. At 3.1 s the count would be rounded down to 12 and the extra frame would see
    // only 3.0 s, with the shield still up.
    Step(static_cast<int>(lasts / dt));  // the task has seen 0 .. lasts - dt
    EXPECT_TRUE(Has(player->immunities, Element::All)) << "still guarding past the base " << base << " s";
    Step(1);
    EXPECT_FALSE(Has(player->immunities, Element::All));
}

TEST_F(ShieldTest, RefusedWhileAllIsAmongTheImmunities) {
    for (bool fromShield : {true, false}) {
        player->immunities.clear();
        player->magic = 10;
        if (fromShield)
            SpellAction::CastSpell(*spell, *player, enemy);
        else
            player->immunities.push_back(Element::All);
        // Read after the first cast, so only a cost taken by the refused one would show.
        const float magic = player->magic;
        const size_t timers = hud->PotionTimers.size();
        SpellAction::CastSpell(*spell, *player, enemy);
        EXPECT_FLOAT_EQ(magic, player->magic) << "no cost";
        EXPECT_EQ(timers, hud->PotionTimers.size()) << "no timer";
        EXPECT_EQ(1, std::count(player->immunities.begin(), player->immunities.end(), Element::All));
        // 200 frames are over 3 s, beyond the 2 s of a shield, so the first round's shield is
        // gone, and a shield wrongly started in the second would have had time to remove an entry.
        Step(200);
    }
    // The innate immunity stays: only the shield's own entry is taken away.
    EXPECT_TRUE(Has(player->immunities, Element::All));
}

TEST_F(ShieldTest, EndsWhenTheHudIsGone) {
    SpellAction::CastSpell(*spell, *player, enemy);
    world.Destroy(&hud->gameObject());
    // Three frames are far short of 2 s, so only the loss of the HUD can have ended the task.
    Step(3);
    EXPECT_EQ(0, LiveTasksNamed("default"));
}

TEST_F(SpellActionTest, EffectIsPlacedByTheSpellsSpawnOrigin) {
    player->gameObject().transform().localPosition = {1, 2, 3};
    auto action = std::make_shared<SADirectDamage>();
    auto spell = MakeSpell("Bolt", action, Element::Fire, 1, 0, 0, 0, 0.1f);
    eng::GameObject* fx = EffectTemplate("BoltFx");
    // Offset and scale are set to telling values to show what a copy keeps: the template's offset
    // is dropped in all three places, and its scale survives only at the target.
    fx->transform().localPosition = {7, 7, 7};
    fx->transform().localScale = {3, 3, 3};
    spell->visualEffect = fx;
    struct Case {
        PSSpawnOrigin origin;
        eng::Vec3 position;
        bool childOfCaster;
        eng::Vec3 scale;
    };
    const Case cases[] = {
        {PSSpawnOrigin::Target, enemy->Center(), false, {3, 3, 3}},
        {PSSpawnOrigin::Caster, {1, 2, 3}, true, {1, 1, 1}},
        {PSSpawnOrigin::WorldOrigin, {0, 0, 0}, false, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        spell->visualEffectSpawn = c.origin;
        SpellAction::CastSpell(*spell, *player, enemy);
        std::vector<eng::ParticleSystem*> systems;
        world.FindAll<eng::ParticleSystem>(systems);
        eng::GameObject* copy = nullptr;
        for (auto* ps : systems)
            if (ps->gameObject().name() == "BoltFx" && !ps->gameObject().destroyPending()) copy = &ps->gameObject();
        ASSERT_NE(nullptr, copy) << static_cast<int>(c.origin);
        const eng::Vec3 p = copy->transform().position();
        EXPECT_NEAR(c.position.x, p.x, 1e-4f);
        EXPECT_NEAR(c.position.y, p.y, 1e-4f);
        EXPECT_NEAR(c.position.z, p.z, 1e-4f);
        EXPECT_EQ(c.childOfCaster, copy->transform().parent() == &player->gameObject().transform());
        EXPECT_EQ(c.scale, copy->transform().localScale);
        EXPECT_NE(nullptr, copy->GetComponent<AutoDestroyPS>()) << "fresh spell effects remove themselves";
        // Removed at once, so the search by name in the next case cannot find this copy.
        world.DestroyImmediate(copy);
    }
}

// Records what a cast hands over, and nothing more.
class HandOverRecorder : public SpellAction {
public:
    int casts = 0;
    const PlayerWizard* castBy = nullptr;
    const Entity* castAt = nullptr;
    const Spell* castSpell = nullptr;
    void Cast(PlayerWizard& player, Entity* entity, Spell& spellData) override {
        ++casts;
        castBy = &player;
        castAt = entity;
        castSpell = &spellData;
    }
};

TEST(CastSpellTest, HandsTheSpellItselfToItsOwnAction) {
    auto action = std::make_shared<HandOverRecorder>();
    Spell s;
    s.castAction = action;
    // Only the address is handed on; the recording action never touches the wizard.
    alignas(16) unsigned char storage[64];
    auto* player = reinterpret_cast<PlayerWizard*>(storage);
    SpellAction::CastSpell(s, *player, nullptr);
    EXPECT_EQ(action->casts, 1);
    EXPECT_EQ(action->castSpell, &s);
    EXPECT_EQ(action->castBy, player);
    // A null target is handed on unchanged, so an action has to cope with one itself.
    EXPECT_EQ(action->castAt, nullptr);

    Spell withoutAction;
    SpellAction::CastSpell(withoutAction, *player, nullptr);  // nothing to hand to: logged, no crash
}

}  // namespace

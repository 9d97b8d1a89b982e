/*
 * Checks a missile's path by itself and then the whole tap that fires it. MissileFlight places
 * missiles in an empty world and drives them directly, so positions follow from the given numbers.
 * MissileTap uses a full scene: a tap on a world point goes through the player's FireMagicMissile,
 * and stepping frames lets the missile arrive, deal its damage and add magic. Its results are read
 * from the player, the enemy's recorded hits and the pools of flash and hit effects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/GlowRenderer.h"
#include "engine/World.h"
#include "game/combat/MagicMissile.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

void ExpectVec(eng::Vec3 want, eng::Vec3 got, float tol = 1e-4f) {
    EXPECT_NEAR(want.x, got.x, tol);
    EXPECT_NEAR(want.y, got.y, tol);
    EXPECT_NEAR(want.z, got.z, tol);
}

TEST(MagicMissileTest, SpawnOffsetPushesTheRandomPointOutOfTheDeadzone) {
    struct Case {
        float h, v;
        eng::Vec3 want;
    };
    // The deadzone is added along the direction of the point. On an axis 0.3 becomes 0.3 + 0.2 =
    // 0.5; on the diagonal each axis gets 0.2 / sqrt(2), about 0.141, so (-0.3, 0.3) becomes about
    // (-0.441, 0.441).
    const float d = 0.2f, s = 0.2f / std::sqrt(2.0f);
    const Case cases[] = {
        {0.3f, 0, {0.5f, 0, 0.5f}},
        {0, -0.1f, {0, -0.3f, 0.5f}},
        {-0.3f, 0.3f, {-0.3f - s, 0.3f + s, 0.5f}},
        {0, 0, {0, 0, 0.5f}},  // no direction to push along: straight out in front of the player
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        ExpectVec(c.want, MagicMissile::SpawnOffset(c.h, c.v, d, 0.5f));
    }
}

class MissileFlight : public ::testing::Test {
protected:
    // The object is moved before the launch because the flight starts from where the object
    // stands. Each call makes a new missile in the fixture's world.
    MagicMissile& Launch(eng::Vec3 start, eng::Vec3 player, eng::Vec3 hit, float T = 1.0f) {
        eng::GameObject* o = world.CreateObject("MagicMissile");
        o->transform().SetPosition(start);
        auto& m = o->AddComponent<MagicMissile>();
        m.Launch(player, hit, 1.0f, T, 1.0f);
        return m;
    }
    eng::World world;
};

TEST_F(MissileFlight, LandsJustInFrontOfTheHitPointAfterTheFlightTimeAndArrivesTheFrameAfter) {
    const eng::Vec3 player{0, 1, 0}, start{0.5f, 1.2f, 0.5f}, hit{0.4f, 1.6f, 5.0f};
    MagicMissile& m = Launch(start, player, hit);
    // The pull is the player's position minus the start in x and y, (0 - 0.5, 1 - 1.2), with
    // nothing in depth.
    ExpectVec({-0.5f, -0.2f, 0}, m.gravity);  // pulled back towards the player's axis
    ExpectVec(start, m.PositionAt(0));
    ExpectVec({hit.x, hit.y, hit.z - 0.3f}, m.PositionAt(1.0f));
    // With 0.25 s frames the time reaches exactly 1 in the fourth frame, which is not yet past the flight time.
    for (int frame = 1; frame <= 4; ++frame) EXPECT_FALSE(m.Advance(0.25f, 1.0f)) << frame;
    ExpectVec({hit.x, hit.y, hit.z - 0.3f}, m.transform().position());
    // The fifth frame brings the time to 1.25, the first value past the flight time of 1.
    EXPECT_TRUE(m.Advance(0.25f, 1.0f));
}

TEST_F(MissileFlight, CurvesOnlyWhenItStartsOffThePlayersAxis) {
    const eng::Vec3 hit{0.6f, 1.3f, 4.0f};
    struct Case {
        eng::Vec3 start;
        bool straight;
    };
    // The player is at x 0, y 1. The first start matches both, so nothing pulls it sideways; the
    // second is 0.5 to the side. The hit point is off the axis in both cases, which shows that
    // only the start matters.
    const Case cases[] = {{{0, 1, 0.5f}, true}, {{0.5f, 1, 0.5f}, false}};
    for (const Case& c : cases) {
        MagicMissile& m = Launch(c.start, {0, 1, 0}, hit);
        // Distance of the mid-flight point from the straight chord between start and landing.
        const eng::Vec3 end = m.PositionAt(1), mid = m.PositionAt(0.5f);
        // Without a pull the speed is constant, so half the time means half the way along the
        // chord.
        const eng::Vec3 chordMid = (c.start + end) * 0.5f;
        EXPECT_EQ(c.straight, eng::Vec3::Distance(mid, chordMid) < 1e-4f);
    }
}

TEST_F(MissileFlight, FacesAlongItsMovement) {
    MagicMissile& m = Launch({0, 1, 0.5f}, {0, 1, 0}, {0, 1, 4.3f});
    m.Advance(0.1f, 1.0f);
    ExpectVec({0, 0, 1}, m.transform().forward());
}

// ---------------------------------------------------------------- the tap handler and the flight step

class MissileTap : public combat_test::SceneFixture {
protected:
    void Tap(eng::Vec3 at) { player->FireMagicMissile(TouchAt(at)); }
    void TapEnemy() { Tap(enemy->Center()); }
    int InFlight() const { return static_cast<int>(player->activeMissiles.size()); }
};

TEST_F(MissileTap, FiveArrivingMissilesGiveOneMagicAndMagicStopsAtItsMaximum) {
    for (int i = 0; i < 5; ++i) TapEnemy();
    EXPECT_EQ(5, InFlight());
    EXPECT_EQ(5, ActiveInPool("MagicMissileFlash"));
    Step(70);
    EXPECT_EQ(0, InFlight());
    EXPECT_NEAR(1.0f, player->magic, 1e-5f);
    ASSERT_EQ(5u, enemy->hits.size());
    for (const auto& hit : enemy->hits) {
        EXPECT_FLOAT_EQ(1.0f, hit.damage);
        EXPECT_EQ(Element::Arcane, hit.element);
    }
    // One arrival adds 0.2, so 9.9 would go to 10.1 without the limit of 10.
    player->magic = 9.9f;
    TapEnemy();
    Step(70);
    EXPECT_FLOAT_EQ(10.0f, player->magic);
}

TEST_F(MissileTap, OnlyAnArcaneBuffChangesMissileDamage) {
    struct Case {
        std::vector<PotionBuff> buffs;
        float damage;
    };
    const Case cases[] = {{{{Element::Arcane, 1.5f}}, 1.5f}, {{{Element::Fire, 1.5f}}, 1.0f}};
    for (const Case& c : cases) {
        // Both cases share one scene, so without this hits would hold two entries in the second
        // case and hits[0] would be the first case's.
        enemy->hits.clear();
        player->DMGBUFF = c.buffs;
        TapEnemy();
        Step(70);
        ASSERT_EQ(1u, enemy->hits.size());
        EXPECT_FLOAT_EQ(c.damage, enemy->hits[0].damage);
    }
}

TEST_F(MissileTap, TheSixteenthTapFiresNothingButStillHidesTheIdleHelp) {
    for (int i = 0; i < 15; ++i) TapEnemy();
    ASSERT_EQ(15, InFlight());
    // Set to something other than 0 so that the reset by the refused tap can be seen.
    player->inactiveTimer = 7;
    parts.hud->ToggleInactiveHelp(true);
    TapEnemy();
    EXPECT_EQ(15, InFlight());
    EXPECT_EQ(15, ActiveInPool("MagicMissileFlash"));
    EXPECT_EQ(0.0f, player->inactiveTimer);
    EXPECT_FALSE(parts.hud->inactiveText->gameObject().activeSelf());
}

TEST_F(MissileTap, ATapBesideTheEnemyStillFindsItAndOneFarAwayFiresNothing) {
    struct Case {
        eng::Vec3 at;  // a world point at the enemy's depth, under the finger
        bool fires;
    };
    // Beside the sphere the camera's ray misses it, but the second ray, from the point under the finger at the
    // enemy's depth towards its centre, hits. Far off to the side the second ray (10 units at most) falls short.
    const Case cases[] = {{{0.9f, 1.0f, 0}, true}, {{0, 1, 0}, true}, {{20, 1, 0}, false}};
    for (const Case& c : cases) {
        // No frames pass between the taps, so earlier missiles are still in flight and the count
        // builds up: 1, 2, and still 2 after the miss.
        const int before = InFlight();
        const int flashes = ActiveInPool("MagicMissileFlash");
        Tap(c.at);
        EXPECT_EQ(before + (c.fires ? 1 : 0), InFlight()) << c.at.x;
        EXPECT_EQ(flashes + (c.fires ? 1 : 0), ActiveInPool("MagicMissileFlash")) << c.at.x << ": flash";
    }
}

TEST_F(MissileTap, NothingFiresWithoutATargetOrWhilePaused) {
    player->Pause(true);
    TapEnemy();
    EXPECT_EQ(0, InFlight());
    // Unpaused first, so that the missing target alone is what holds back the second tap.
    player->Pause(false);
    player->SetEvent(nullptr);
    TapEnemy();
    EXPECT_EQ(0, InFlight());
}

TEST_F(MissileTap, AMissileWhoseTargetWentStillBurstsAndGivesMagic) {
    TapEnemy();
    Step(10);
    // The enemy pointer must not be used after this, so the checks below look only at the player
    // and the effect pool.
    world.Destroy(&enemy->gameObject());
    Step(70);
    EXPECT_EQ(0, InFlight());
    EXPECT_NEAR(0.2f, player->magic, 1e-6f);
    EXPECT_EQ(1, ActiveInPool("MagicMissileHit"));
}

TEST_F(MissileTap, WithNoSpawnOffsetItStartsStraightInFrontAndLandsBeforeTheHitPoint) {
    // Two values are set before the tap because the spawn point takes two draws, h and then v.
    world.random.ForceFloat(0);  // h
    world.random.ForceFloat(0);  // v
    TapEnemy();
    ASSERT_EQ(1, InFlight());
    MagicMissile* m = player->activeMissiles[0].get();
    const eng::Vec3 p = player->transform().position();
    EXPECT_EQ((eng::Vec3{p.x, p.y, p.z + player->missiles.spawnDistance}), m->initPos);
    // The start lies exactly on the player's axis, so the pull is exactly zero and needs no
    // tolerance.
    EXPECT_EQ(eng::Vec3{}, m->gravity);
    // The camera's ray through the sphere's centre hits its near surface; the missile comes down 0.3 before it.
    const eng::Vec3 landing = m->PositionAt(player->missiles.flightTime);
    EXPECT_NEAR(enemy->Center().x, landing.x, 1e-3f);
    EXPECT_LT(landing.z, enemy->Center().z - 0.5f);
}

TEST_F(MissileFlight, ALaunchedMissileGlowsInItsTrailsColourAndKeepsOneGlowBetweenFlights) {
    MagicMissile& bare = Launch({0, 1, 0.5f}, {0, 1, 0}, {0, 1, 4});
    const eng::GlowRenderer* plain = bare.gameObject().GetComponent<eng::GlowRenderer>();
    ASSERT_TRUE(plain) << "the renderer draws a missile's head only from its glow hint";
    EXPECT_EQ(plain->CurrentColor(), MagicMissile::kGlowColour) << "no trail: the missile's own colour";
    EXPECT_EQ(plain->radius, MagicMissile::kGlowRadius);

    eng::GameObject* o = world.CreateObject("MagicMissile");
    auto& trail = world.CreateObject("Trail", o)->AddComponent<eng::ParticleSystem>();
    trail.startColor = {0.2f, 0.9f, 0.4f, 1};
    auto& m = o->AddComponent<MagicMissile>();
    m.Launch({0, 1, 0}, {0, 1, 4}, 1.0f, 1.0f, 1.0f);
    m.Launch({0, 1, 0}, {0.5f, 1, 4}, 1.0f, 1.0f, 1.0f);  // the pooled object flies again
    std::vector<eng::GlowRenderer*> glows;
    o->GetComponents(glows);
    // Launch has to reuse the glow already on the object; adding one per flight would leave two
    // here.
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0]->CurrentColor(), trail.startColor);
    // No launch follows this change, so the glow must take the trail's present colour and not one
    // kept from the launch.
    trail.startColor = {1, 0.5f, 0, 1};
    EXPECT_EQ(glows[0]->CurrentColor(), trail.startColor) << "the head follows its trail's colour";
}

}  // namespace

/*
 * Checks how an obstacle differs from a fighting enemy: its room can be skipped, hits on it give
 * no visible or audible feedback, and it does not strike. Each test builds a fresh Room, creates
 * the obstacle through Make, whose callback sets its fields, and steps time by hand, so the checks
 * read the state left after known frames.
 */
#include <gtest/gtest.h>

#include "EntityTestRoom.h"
#include "game/combat/Obstacle.h"

namespace {

using entity_test::Room;

using entity_test::kFrame;

TEST(ObstacleTest, ItsRoomIsSkippableUntilItIsDestroyed) {
    Room room;
    room.enemyBar->SetFillAmount(0.2f);
    Obstacle& o = room.Make<Obstacle>([](Obstacle& ob) { ob.entityName = "Rubble"; });
    room.Step(kFrame);
    EXPECT_TRUE(room.skipHolder->activeSelf());
    EXPECT_FALSE(room.barHolder->activeSelf());
    EXPECT_FLOAT_EQ(room.enemyBar->fillAmount(), 1);
    EXPECT_EQ(room.enemyName->text, "") << "an obstacle shows no name plate";

    o.Damage(11, Element::Earth);
    EXPECT_TRUE(o.isDead());
    EXPECT_FALSE(room.skipHolder->activeSelf()) << "killing it hides the skip control";
    EXPECT_EQ(room.Reports(), 1);
}

TEST(ObstacleTest, TakesPlainDamageWithoutFlashSoundOrFlinch) {
    Room room;
    Obstacle& o = room.Make<Obstacle>([](Obstacle& ob) { ob.vulnerabilities = {Element::Fire}; }, "Cobweb");
    room.Step(kFrame);
    o.Damage(2, Element::Fire);
    EXPECT_FLOAT_EQ(o.health, 7);
    // Three frames give a flash task or a flinch time to appear, so their absence means something.
    room.Step(kFrame, 3);
    EXPECT_EQ(room.CountObjects("UThread + Cobweb HitFlashThread"), 0);
    EXPECT_TRUE(room.sounds.empty());
    EXPECT_EQ(o.anim->GetCurrentStateName(0), "Idle");
    ASSERT_EQ(o.renderers.size(), 1u);
    EXPECT_EQ(o.renderers[0]->material().color(), room.bodyColour);
    EXPECT_EQ(o.rendererColours, (std::vector<eng::Color>{room.bodyColour}));
}

TEST(ObstacleTest, NeverAttacksAndItsHintTimerWrapsOnItsPeriod) {
    Room room;
    Obstacle& o = room.Make<Obstacle>([](Obstacle& ob) { ob.baseAttackFrequency = 1; });
    // Three steps make 1.125 s; taking off the 1 s period leaves 0.125, so the remainder carries
    // over.
    room.Step(0.375f, 3);
    EXPECT_FLOAT_EQ(o.HintTimer, 0.125f);
    room.Step(0.375f, 20);
    EXPECT_FLOAT_EQ(room.player->health, room.player->maxHealth);
    EXPECT_NE(o.anim->GetCurrentStateName(0), "Attack");
}

}  // namespace

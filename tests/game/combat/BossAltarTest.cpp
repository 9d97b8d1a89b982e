/*
 * Checks the altar that spends a boss shard and calls up the run's boss a second later. AltarRoom
 * prepares the inventory, the run's shard and the boss template, and MakeAltar adds an altar with
 * its icon and button. A test then steps one frame so that the altar starts, presses the button or
 * calls SummonBoss, and steps past the delay to see the altar replaced by the boss. What was spent
 * is read back from the inventory's save data.
 */
#include <gtest/gtest.h>

#include "EntityTestRoom.h"
#include "engine/ParticleSystem.h"
#include "game/combat/BossAltar.h"
#include "game/progress/InventoryManager.h"

namespace {

using entity_test::Room;

using entity_test::kFrame;

class AltarRoom : public Room {
public:
    AltarRoom() {
        shard = std::make_shared<InventoryItem>();
        shard->ItemName = "Rat King's Sigil";
        shard->ItemType = ItemType::BossShard;
        shard->Usage = "cellar";
        // The item points at this room's own sprite, so a test can compare the icon by address.
        shard->ItemIcon = &sigil;
        inventory = &world.CreateObject("Inventory")->AddComponent<InventoryManager>();
        // Two shards rather than one, so that spending one can be told from spending them all.
        inventory->AddItemToInventory(shard, 2);
        run->bossShard = shard;
        // The boss the run calls up once the altar has been used.
        run->ChoosenSet = std::make_shared<DungeonSet>();
        eng::GameObject* boss = world.CreateTemplate("Boss");
        boss->AddComponent<Enemy>();
        // Copies carry the template's name, which is how Bosses() finds them.
        run->ChoosenSet->BossTemplate = boss;
        summonEffect = world.CreateTemplate("Summon Flash");
        summonEffect->AddComponent<eng::ParticleSystem>();
    }

    BossAltar& MakeAltar() {
        // The callback fills in the altar's references before the first frame runs, because the
        // altar shows the shard's icon when it starts.
        BossAltar& made = Make<BossAltar>(
            [this](BossAltar& a) {
                a.deathEffect = summonEffect;
                a.transform().localPosition = {0, 0, 4};
                eng::GameObject* icon = world.CreateObject("Icon", &a.gameObject());
                a.BossShardIcon = &icon->AddComponent<eng::Image>();
                eng::GameObject* button = world.CreateObject("Summon", &a.gameObject());
                a.summonButton = &button->AddComponent<eng::Button>();
            },
            "Altar");
        // The altar is the room's current event until the boss takes its place.
        run->SpawnedEvent = &made.gameObject();
        return made;
    }
    // The boss copies in the room.
    int Bosses() const { return CountObjects("Boss"); }

    // Looks the shard up in the save data by item name; a missing entry counts as zero.
    int ShardsHeld() const {
        for (const ItemSave& s : inventory->InventorySave.SpellShardInventory)
            if (s.ID == shard->ItemName) return s.count;
        return 0;
    }

    eng::Sprite sigil{"boss_shard_cellar"};
    std::shared_ptr<InventoryItem> shard;
    InventoryManager* inventory = nullptr;
    eng::GameObject* summonEffect = nullptr;
};

TEST(BossAltarTest, StartShowsTheRunsShardAndMakesTheRoomSkippable) {
    AltarRoom room;
    BossAltar& altar = room.MakeAltar();
    room.Step(kFrame);
    EXPECT_EQ(altar.BossShardIcon->sprite, &room.sigil);
    EXPECT_TRUE(room.skipHolder->activeSelf());
}

TEST(BossAltarTest, SummoningSpendsOneShardAndCallsUpTheBossOnce) {
    AltarRoom room;
    BossAltar& altar = room.MakeAltar();
    room.Step(kFrame);
    ASSERT_EQ(room.ShardsHeld(), 2);

    altar.summonButton->Click();
    altar.summonButton->Click();  // a second press before the boss arrives changes nothing
    // 2 - 1 = 1: a second press that also paid would leave 0.
    EXPECT_EQ(room.ShardsHeld(), 1);
    EXPECT_FALSE(room.skipHolder->activeSelf());
    eng::GameObject* flash = room.world.FindObject("Summon Flash");
    ASSERT_NE(flash, nullptr);
    // The altar stands at (0, 0, 4), so this tells the world origin from the altar's own place.
    EXPECT_EQ(flash->transform().position(), (eng::Vec3{0, 0, 0})) << "at the world origin";
    EXPECT_EQ(room.CountObjects("UThread + default"), 1);

    // 59 frames of 1/60 s make about 0.98 s, just short of the delay; three more make about 1.03
    // s.
    room.Step(kFrame, 59);
    EXPECT_EQ(room.Bosses(), 0) << "the boss arrives BossAltarOutroTime (1 s) after the altar is used";
    room.Step(kFrame, 3);
    EXPECT_EQ(room.Bosses(), 1);
    EXPECT_EQ(room.CountObjects("Altar"), 0) << "the altar makes way";
    ASSERT_NE(room.player->spawnedEvent.get(), nullptr);
    EXPECT_EQ(room.player->spawnedEvent->gameObject().name(), "Boss");
}

TEST(BossAltarTest, SummoningWithoutAShardStillCallsTheBossButSpendsNothing) {
    AltarRoom room;
    // Cleared before the altar is made, so it starts without a shard to show. The inventory still
    // holds two, which would reveal a wrong payment.
    room.run->bossShard = nullptr;
    BossAltar& altar = room.MakeAltar();
    room.Step(kFrame);
    EXPECT_EQ(altar.BossShardIcon->sprite, nullptr);
    altar.SummonBoss();
    room.Step(kFrame, 65);
    EXPECT_EQ(room.ShardsHeld(), 2);
    EXPECT_EQ(room.Bosses(), 1);
}

TEST(BossAltarTest, TheControlOfACopyCallsThatCopy) {
    AltarRoom room;
    eng::GameObject* t = room.world.CreateTemplate("Altar");
    auto& proto = t->AddComponent<BossAltar>();
    eng::GameObject* button = room.world.CreateTemplate("Summon", t);
    proto.summonButton = &button->AddComponent<eng::Button>();
    // The click must be bound per live altar: a listener already on the template would tie the
    // button to the template's altar instead of the copy's.
    EXPECT_EQ(proto.summonButton->onClick.listenerCount(), 0) << "no listener on the template";

    BossAltar* copy = room.world.Instantiate(*t)->GetComponent<BossAltar>();
    room.Step(kFrame);
    // The copy's reference has to lead to its own child button, or the click below would go to the
    // template's.
    ASSERT_NE(copy->summonButton.get(), proto.summonButton.get());
    copy->summonButton->Click();
    EXPECT_TRUE(copy->summoned());
    EXPECT_FALSE(proto.summoned());
    EXPECT_EQ(room.ShardsHeld(), 1);
}

}  // namespace

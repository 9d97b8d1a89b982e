/*
 * Checks the decision made when the tower starts: a player with shards who has not crafted is led
 * to the spell station, and otherwise the review may be asked for. Setup counts navigation calls
 * and makes the review possible; each test then starts the check and reads the counter and the
 * stored flags.
 */
#include "engine/GameObject.h"
#include "game/tower/spells/SpellShardVerificationManager.h"
#include "tests/game/tower/spells/SpellStationFixture.h"

namespace {

class ShardCheckTest : public towertest::SpellStationTest {
protected:
    void SetUp() override {
        SpellStationTest::SetUp();
        profile->hooks.NavigateToSpell = [this] { ++navigations; };
        profile->MapFragments = 1;  // enough for the review to be asked for
        // The tower menus' panel: without one the profile asks nobody.
        eng::GameObject* panel = world.CreateObject("ReviewMessage");
        panel->SetActive(false);
        profile->m_ReviewMessage = panel;
    }
    SpellShardVerificationManager& StartTower() {
        auto& check =
            world.CreateObject("SpellShardVerificationManager")->AddComponent<SpellShardVerificationManager>();
        // The component acts during the world's frames, so one is run before the caller looks at
        // the outcome.
        Frame();
        return check;
    }
    int navigations = 0;
};

TEST_F(ShardCheckTest, ANewCrafterHoldingShardsIsLedToTheSpellStation) {
    Grant("Gale Shard", 1);
    StartTower();
    EXPECT_EQ(navigations, 1);
    EXPECT_FALSE(CloudVariables::ReviewAsked()) << "no review while the crafter is being led";
}

TEST_F(ShardCheckTest, OtherwiseTheReviewMayBeAskedFor) {
    struct Case {
        bool holdsShards;
        bool crafted;
    } cases[] = {{false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        inventory->InventoryData = {};
        inventory->InventorySave = {};
        if (c.holdsShards) Grant("Gale Shard", 1);
        CloudVariables::SetSpellCraftingInitialized(c.crafted);
        // The previous case left this flag true; without the reset the check below would pass with
        // no new request.
        CloudVariables::SetReviewAsked(false);
        StartTower();
        EXPECT_EQ(navigations, 0);
        EXPECT_TRUE(CloudVariables::ReviewAsked()) << c.holdsShards << c.crafted;
    }
}

TEST_F(ShardCheckTest, TheCheckWaitsForTheSaveToBeRead) {
    profile->IsInitialized = false;
    SpellShardVerificationManager& check = StartTower();
    Frames(5);
    EXPECT_FALSE(check.checked());
    // The load brings the shards in; only then is the check made.
    Grant("Gale Shard", 2);
    // The flag is raised after the shards are in. In the other order a frame between the two could
    // make the one check against an empty inventory.
    profile->IsInitialized = true;
    Frames(2);
    EXPECT_TRUE(check.checked());
    EXPECT_EQ(navigations, 1);
}

}  // namespace

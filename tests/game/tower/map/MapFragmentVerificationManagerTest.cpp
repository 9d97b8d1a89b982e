/*
 * Checks the map fragment test made when the tower starts: enough fragments unlock the next
 * dungeon set, use up all that are held, store the result, send an event and show a panel. The
 * fixture sets up the profile and panel first, adds the manager, then runs the frame in which it
 * starts. A save that is still loading holds the check back.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "game/tower/map/MapFragmentVerificationManager.h"
#include "tests/game/tower/map/MapFixture.h"

namespace {

class MapFragmentVerificationTest : public maptest::MapTest {
protected:
    // The tower starts with `stages` unlocked and `fragments` held.
    MapFragmentVerificationManager& TowerStarts(int stages, int fragments, bool loaded = true) {
        profile->IsInitialized = loaded;
        profile->UnlockedStages = stages;
        profile->MapFragments = fragments;
        panel = world.CreateObject("Unlock Panel");
        panel->SetActive(false);
        text = &world.CreateObject("Unlock Text", panel)->AddComponent<eng::Text>();
        auto& m = world.CreateObject("MapFragmentVerification")->AddComponent<MapFragmentVerificationManager>();
        m.m_Levels = sets;
        m.m_VerificationObject = panel;
        m.m_VerificationText = text;
        Frame();  // Start
        return m;
    }
    eng::GameObject* panel = nullptr;
    eng::Text* text = nullptr;
};

TEST_F(MapFragmentVerificationTest, TheTowerStartUnlocksTheNextZoneOnlyWithEnoughFragments) {
    struct Case {
        int stages, fragments;
        bool unlocks;
    } cases[] = {
        {0, 3, true},    // exactly the grotto's cost
        {1, 7, true},    // more than the forge's 5: all of them go
        {0, 2, false},   // one short
        {2, 99, false},  // every stage is unlocked already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stages << " stages, " << c.fragments << " fragments");
        TowerStarts(c.stages, c.fragments);
        EXPECT_EQ(c.unlocks, panel->activeSelf());
        EXPECT_EQ(c.unlocks ? c.stages + 1 : c.stages, profile->UnlockedStages) << "at most one stage a start";
        EXPECT_EQ(c.unlocks ? 0 : c.fragments, profile->MapFragments);
        if (c.unlocks) {
            EXPECT_EQ(c.stages + 1, CloudVariables::UnlockedStages()) << "stored";
            EXPECT_EQ("Map Completed!!\nNew zone unlocked!!", text->text);
            EXPECT_EQ(0, CloudVariables::MapFragment());
            ASSERT_FALSE(analytics.events().empty());
            const svc::AnalyticsEvent& e = analytics.events().back();
            EXPECT_EQ("ZoneUnlock", e.name);
            EXPECT_EQ(c.stages + 1, e.params.at("Zone_ID").get<int>());
            EXPECT_TRUE(e.params.at("Play_Time").is_number_float());
        }
        // The panel goes and the old manager stays in the world. It has had its one check, so it
        // does not act on the next case's profile.
        world.Destroy(panel);
        Frame();
    }
    EXPECT_EQ((std::vector<int>{1, 2}), UnlockedZones());
}

TEST_F(MapFragmentVerificationTest, OnTheGamesFirstTowerTheCheckWaitsForTheSaveToBeRead) {
    TowerStarts(0, 0, false);
    EXPECT_FALSE(panel->activeSelf());
    profile->MapFragments = 4;  // the save, read after the tower has loaded
    Frame();
    EXPECT_FALSE(panel->activeSelf()) << "still loading";
    profile->IsInitialized = true;
    Frame();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(1, profile->UnlockedStages);
    // Five fragments would pay for the forge, so a repeated check would show up as a second stage.
    profile->MapFragments = 5;
    Frames(3);
    EXPECT_EQ(1, profile->UnlockedStages) << "once per tower start";
}

TEST_F(MapFragmentVerificationTest, ThePanelClosesHalfASecondAfterItsControl) {
    MapFragmentVerificationManager& m = TowerStarts(0, 3);
    ASSERT_TRUE(panel->activeSelf());
    m.ClosePanel();
    // That is 24 frames, short of the 30 in half a second. The 9 added below make 33.
    Seconds(0.4f);
    EXPECT_TRUE(panel->activeSelf());
    Seconds(0.15f);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace

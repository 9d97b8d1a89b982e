#include <gtest/gtest.h>

#include <functional>

#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/PlayerDataManager.h"
#include "game/scenes/StartScene.h"
#include "tests/game/scenes/PatchedContent.h"
#include "tests/services/TestSupport.h"

// The profile's numbers from the settings: one past its range is one warning, and the value the game uses is
// the built-in one or the nearer end of the range, never the one given.
TEST(StartSceneTest, AProfileNumberPastItsRangeIsOneWarningAndHeldInsideIt) {
    const int32_t dungeons = [] {
        ContentDatabase shipped;
        shipped.Load(ContentDatabase::DefaultFolder());
        return static_cast<int32_t>(shipped.dungeons.size());
    }();
    struct Case {
        const char* values;
        const char* key;
        std::function<bool(const PlayerDataManager&)> kept;
    };
    const Case cases[] = {
        {R"({"DungeonSetCount": 4294967297})", "DungeonSetCount",
         [&](const PlayerDataManager& p) { return p.DungeonSetCount == dungeons; }},
        {R"({"AdDisplayTime": 1e39})", "AdDisplayTime",
         [](const PlayerDataManager& p) { return p.AdDisplayTime == PlayerDataManager().AdDisplayTime; }},
        // A count content check reports as not the number of dungeons: the endless list must not take it.
        {R"({"DungeonSetCount": 1000000000})", "DungeonSetCount",
         [&](const PlayerDataManager& p) { return p.DungeonSetCount == dungeons; }},
        {R"({"DungeonSetCount": 1})", "DungeonSetCount",
         [&](const PlayerDataManager& p) { return p.DungeonSetCount == dungeons; }},
        // Inside the float range yet past a day of play: held at the day.
        {R"({"AdDisplayTime": 3.4e38})", "AdDisplayTime",
         [](const PlayerDataManager& p) { return p.AdDisplayTime == 86400; }},
        {R"({"AdDisplayTime": -5})", "AdDisplayTime", [](const PlayerDataManager& p) { return p.AdDisplayTime == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        ContentDatabase content;
        LoadPatchedContent(content, "settings.json", "player", c.values);
        eng::World world;
        testsupport::LogCapture log;
        BuildStartScene(world, content);
        const PlayerDataManager* profile = world.FindFirst<PlayerDataManager>();
        ASSERT_NE(profile, nullptr);
        EXPECT_TRUE(c.kept(*profile));
        EXPECT_EQ(log.CountContaining(c.key), 1u);
        EXPECT_EQ(log.CountContaining("settings.json: player: \"" + std::string(c.key) + "\""), 1u);
    }
}

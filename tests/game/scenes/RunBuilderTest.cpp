/*
 * Builds a dungeon run from content and checks which settings reach it and what is logged on the
 * way. BuiltRun does the building in its constructor and keeps the run beside the log lines that
 * building it produced. One test feeds it the shipped content and expects silence; the other
 * patches a single key per case and compares the result with default-constructed objects.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/dungeon/DungeonManager.h"
#include "game/dungeon/RestEvent.h"
#include "game/scenes/EventTemplates.h"
#include "game/scenes/RunBuilder.h"
#include "tests/game/scenes/PatchedContent.h"
#include "tests/services/TestSupport.h"

namespace {

struct BuiltRun {
    eng::World world;
    RunTemplates cache;
    DungeonManager* run = nullptr;
    std::vector<std::string> warnings;

    explicit BuiltRun(const ContentDatabase& content) {
        // Capturing starts here, so lines logged earlier, while the content was loading, are not
        // counted; the lines are copied out because the capture ends with the constructor.
        testsupport::LogCapture log;
        EventTemplates templates(world, content);
        run = BuildRun(world, content, templates, cache);
        warnings = log.lines;
    }
    // Dereferences without a check, so call it only once run is known to be non-null.
    const RestEvent& Rest() { return *cache.rest->GetComponent<RestEvent>(); }
};

}  // namespace

TEST(RunBuilderTest, TheShippedSettingsBuildTheRunWithoutAWord) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    BuiltRun built(content);
    ASSERT_NE(built.run, nullptr);
    EXPECT_TRUE(built.warnings.empty()) << built.warnings.front();
    EXPECT_EQ(built.run->m_ClearEnemyTime, 1.62f);
}

// A bad value in the run's settings is one warning naming the file and the key, and the built-in value stays.
TEST(RunBuilderTest, ABadSettingIsOneWarningAndTheBuiltInValueStays) {
    // The lambdas below hold these by reference, so they must outlive the cases.
    const DungeonManager manager;
    const RestEvent rest;
    struct Case {
        const char* section;
        const char* values;
        const char* key;
        std::function<bool(BuiltRun&)> kept;
    };
    // Each value fails differently: 1e39 is past the largest float, about 3.4e38, while "soon" is
    // no number at all.
    const Case cases[] = {
        {"run", R"({"FadeTime": 1e39})", "FadeTime", [&](BuiltRun& b) { return b.run->FadeTime == manager.FadeTime; }},
        {"run", R"({"ClearScreen": [0, 0, "black"]})", "ClearScreen",
         [&](BuiltRun& b) { return b.run->ClearScreen == manager.ClearScreen; }},
        {"run", R"({"BlackScreen": [0, 0, 0, 2]})", "BlackScreen",
         [&](BuiltRun& b) { return b.run->BlackScreen == manager.BlackScreen; }},
        {"loot", R"({"ChestWaitTime": "soon"})", "ChestWaitTime",
         [&](BuiltRun& b) { return b.run->m_ChestWaitTime == manager.m_ChestWaitTime; }},
        {"rest", R"({"MinHealing": -1e300})", "MinHealing",
         [&](BuiltRun& b) { return b.Rest().MinHealing == rest.MinHealing; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        ContentDatabase content;
        LoadPatchedContent(content, "settings.json", c.section, c.values);
        BuiltRun built(content);
        ASSERT_NE(built.run, nullptr);
        EXPECT_TRUE(c.kept(built));
        // Stops the case on a mismatch, since the lines below index the first warning.
        ASSERT_EQ(built.warnings.size(), 1u) << (built.warnings.empty() ? "" : built.warnings[0]);
        EXPECT_NE(built.warnings[0].find("settings.json"), std::string::npos) << built.warnings[0];
        EXPECT_NE(built.warnings[0].find(c.key), std::string::npos) << built.warnings[0];
    }
}

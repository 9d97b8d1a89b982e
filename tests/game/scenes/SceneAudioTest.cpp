#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/fx/AudioManager.h"
#include "game/scenes/SceneAudio.h"
#include "tests/game/scenes/PatchedContent.h"
#include "tests/services/TestSupport.h"

// A scene's sounds come from the settings' audio section: a bad value there is one warning naming the file and
// the key, and the scene still gets its sources: the built-in value, or the nearer end of the value's range.
TEST(SceneAudioTest, ABadAudioSettingIsOneWarningAndTheGameKeepsASafeValue) {
    struct Case {
        const char* values;
        const char* key;
        std::function<bool(const AudioManager&)> kept;
    };
    auto monsterSources = [](size_t n) {
        return [n](const AudioManager& m) { return m.MonsterAudioSource.size() == n; };
    };
    const Case cases[] = {
        // A count beyond its range is held at the nearer end; one that is no count keeps the built-in value.
        {R"({"MonsterSources": 0})", "MonsterSources", monsterSources(1)},
        {R"({"MonsterSources": 1e12})", "MonsterSources", monsterSources(3)},
        {R"({"MonsterSources": 2.5})", "MonsterSources", monsterSources(3)},
        {R"({"MonsterSources": 40})", "MonsterSources", monsterSources(16)},
        {R"({"MusicVolume": "loud"})", "MusicVolume", [](const AudioManager& m) { return m.MusicVolume == 0.6f; }},
        {R"({"ButtonClicks": ["click_a", "no_such_click"]})", "no_such_click",
         [](const AudioManager& m) { return m.ButtonClicks.size() == 1; }},
        {R"({"BossEntrance": "no_such_sting"})", "BossEntrance",
         [](const AudioManager& m) { return m.BossEntrance.get() && !m.BossEntrance->clip; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        ContentDatabase content;
        LoadPatchedContent(content, "settings.json", "audio", c.values);
        eng::World world;
        std::vector<std::string> warnings;
        AudioManager* manager = nullptr;
        {
            testsupport::LogCapture log;
            manager = &SceneAudio::Build(world, content, nullptr);
            warnings = log.lines;
        }
        EXPECT_TRUE(c.kept(*manager));
        ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0]);
        EXPECT_NE(warnings[0].find("settings.json"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.key), std::string::npos) << warnings[0];
    }
}

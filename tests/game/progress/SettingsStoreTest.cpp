/*
 * Checks that player settings and the mute flag outlive a restart, and that settings text which is
 * missing or damaged reads as defaults. The tests write through the static calls of SettingsStore
 * and CloudVariables, then Restart replaces the service with a new one on the same folder, so what
 * they read next has come from disk. The folder belongs to the fixture object, which gtest creates
 * anew for each test, so nothing carries over between them.
 */
#include <string>

#include "game/progress/CloudVariables.h"
#include "game/progress/SettingsStore.h"
#include "tests/game/progress/ProgressFixture.h"

using progresstest::ProgressTest;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

class SettingsStoreTest : public ProgressTest {
protected:
    // Replaces ProgressTest::SetUp, which does not run here, because these tests need a service on
    // a folder they can open again.
    void SetUp() override { MakeService(dir.Sub("data")); }
    // Everything written so far reaches the disk, and a new service reads the folder as the next start would.
    void Restart() {
        CloudVariables::Save();
        Frame();
        // The old service goes before the new one is made, so the two never have the same folder
        // open together.
        service.reset();
        MakeService(dir.Sub("data"));
    }
    // Writes the variable directly, past SettingsStore::Store, so a case can hold text that is no
    // settings record at all.
    void StoreRaw(const std::string& text) {
        CloudVariables::SetSettings(text);
        Restart();
    }
    TempDir dir;
};

TEST_F(SettingsStoreTest, ChosenSettingsAndTheSoundComeBackAfterARestart) {
    PlayerSettings chosen;
    chosen.colourSafe = true;
    chosen.leftHanded = true;
    chosen.largeText = true;
    SettingsStore::Store(chosen);
    CloudVariables::SetAudioMuted(true);
    Restart();
    EXPECT_EQ(SettingsStore::Current(), chosen);
    EXPECT_TRUE(CloudVariables::AudioMuted()) << "the sound keeps its own variable";

    // One flag goes off and another on, so the test also fails if a stored false is lost or the
    // older record is mixed into the newer.
    chosen.leftHanded = false;
    chosen.slowWhileTracing = true;
    SettingsStore::Store(chosen);
    Restart();
    EXPECT_EQ(SettingsStore::Current(), chosen) << "the latest write is what the next start reads";
}

TEST_F(SettingsStoreTest, ASaveFromBeforeTheSettingsKeepsItsMuteAndGetsTheDefaults) {
    CloudVariables::SetAudioMuted(true);
    Restart();
    ASSERT_FALSE(service->HasStoredValue("Settings"));
    EXPECT_EQ(SettingsStore::Current(), PlayerSettings{});
    EXPECT_TRUE(CloudVariables::AudioMuted());
    EXPECT_FALSE(CloudVariables::HoldsProgress());

    PlayerSettings larger;
    larger.largeText = true;
    SettingsStore::Store(larger);
    Restart();
    EXPECT_FALSE(CloudVariables::HoldsProgress()) << "a player who only chose settings may still begin a new game";
}

// What a spoilt save or another build can leave in the variable: whatever still reads as a setting is kept, the
// rest is the default, and nothing stops the game.
TEST_F(SettingsStoreTest, DamagedValuesReadAsDefaultsFieldByField) {
    PlayerSettings onlyLarge;
    onlyLarge.largeText = true;
    PlayerSettings onlyLeft;
    onlyLeft.leftHanded = true;
    // A warning is expected where the text is refused as a whole: malformed, not an object, nested
    // too deep or too long. The long case holds a good leftHanded and still reads as defaults. A
    // single field of the wrong type or with an unknown name is passed over silently, and its
    // neighbours count.
    struct Case {
        const char* what;
        std::string text;
        PlayerSettings expected;
        bool warns;
    };
    const Case cases[] = {
        {"never written", "", {}, false},
        {"cut in the middle", R"({"colourSafe":true,"leftHa)", {}, true},
        {"not JSON", "left-handed please", {}, true},
        {"a list", "[true,true,true,true]", {}, true},
        {"a bare string", R"("largeText")", {}, true},
        {"nested past the reader's bound", std::string(200, '[') + std::string(200, ']'), {}, true},
        {"longer than any settings record",
         R"({"leftHanded":true,"note":")" + std::string(SettingsStore::kMostStoredChars, 'x') + R"("})", {}, true},
        {"a field of the wrong type beside a good one", R"({"leftHanded":"yes","largeText":true})", onlyLarge, false},
        {"a number for a flag", R"({"colourSafe":1,"slowWhileTracing":0})", {}, false},
        {"a field this build does not know", R"({"leftHanded":true,"hapticStrength":3})", onlyLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreRaw(c.text);
        // Capturing starts after the restart, so only lines logged by the 60 reads below are
        // counted.
        LogCapture log;
        PlayerSettings read;
        for (int frame = 0; frame < 60; ++frame) read = SettingsStore::Current();  // read every frame, as hooks do
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(log.CountContaining("\"Settings\""), c.warns ? 1u : 0u) << "one line, not one a frame";
    }
}

}  // namespace

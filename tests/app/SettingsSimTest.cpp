/*
 * Starts the game's command line on a save folder and checks that settings changed by scripted
 * button presses are still there at a later start. The runs within a test share one folder, so the
 * save is what carries state between them. Results are read from the settings object in the
 * summary a run prints.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Json.h"
#include "engine/World.h"
#include "game/progress/CloudVariables.h"
#include "services/CloudSaveService.h"
#include "tests/app/RunProcess.h"
#include "tests/app/SavedState.h"

using testing_app::RunRunes;

namespace {

// Parses the whole of stdout as one JSON object. A failure is recorded without ending the test,
// and the empty object then returned fails the caller's comparison rather than an empty optional
// being read.
eng::Json SettingsSummary(const testing_app::ProcessResult& r) {
    auto j = eng::JsonParse(r.out);
    EXPECT_TRUE(j && j->is_object() && j->contains("settings")) << r.out << r.err;
    return j && j->is_object() && j->contains("settings") ? (*j)["settings"] : eng::Json::object();
}

std::string WriteSettingsScript(const std::string& dir, const std::string& body) {
    const std::string path = dir + "/settings_script.json";
    // The temporary stream closes at the end of this statement, so the script is on disk before a
    // run opens it.
    std::ofstream(path) << body;
    return path;
}

// The player opens the gear, turns three settings and the sound; a second start on the same save reads them.
TEST(SettingsSim, TheGearsSettingsAreToggledByButtonsAndComeBackOnTheNextStart) {
    const std::string dir = testing_app::TempDir();
    const std::string script = WriteSettingsScript(dir, R"([
        {"frame": 60, "button": "SettingsButton"},
        {"frame": 80, "button": "SettingLeftHanded"},
        {"frame": 90, "button": "SettingSlowWhileTracing"},
        {"frame": 100, "button": "SettingLargeText"},
        {"frame": 110, "button": "SettingSound"}])");
    auto first = RunRunes({"sim", "--data-dir", dir + "/save", "--scene", "Tower", "--script", script});
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    // No button sets textScale: 1.25 comes with largeText. The colourSafe button is not pressed,
    // so that value stays false.
    const eng::Json expected = {{"sound", false},           {"colourSafe", false}, {"leftHanded", true},
                                {"slowWhileTracing", true}, {"largeText", true},   {"textScale", 1.25}};
    EXPECT_EQ(SettingsSummary(first), expected);

    // This run has no script, so matching values can only come from the save.
    auto second = RunRunes({"sim", "--data-dir", dir + "/save", "--scene", "Tower", "--frames", "30"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(SettingsSummary(second), expected);
    const eng::Json save = testing_app::SaveOf(dir + "/save");
    EXPECT_EQ(save["AudioMuted"], true) << "the sound is the mute the save always kept";
}

// A save whose settings were spoilt starts as any other, with the defaults, and the player can choose again.
TEST(SettingsSim, ASpoiltSettingsValueStartsWithTheDefaults) {
    const std::string dir = testing_app::TempDir();
    {
        // The block destroys the service and its world before the run below opens the same folder.
        eng::World world;
        svc::CloudSaveConfig config;
        config.dataDir = dir + "/save";
        svc::CloudSaveService service(world, config);
        // The text breaks off inside "true" and has no closing brace, so it cannot parse;
        // leftHanded is expected to be false afterwards.
        CloudVariables::SetSettings(R"({"leftHanded":tru)");
        CloudVariables::Save();
        world.Step(0);
    }
    const std::string script = WriteSettingsScript(dir, R"([
        {"frame": 60, "button": "SettingsButton"},
        {"frame": 80, "button": "SettingColourSafe"}])");
    auto r = RunRunes({"sim", "--data-dir", dir + "/save", "--scene", "Tower", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const eng::Json settings = SettingsSummary(r);
    EXPECT_EQ(settings["leftHanded"], false);
    EXPECT_EQ(settings["colourSafe"], true);
    EXPECT_EQ(settings["sound"], true);
    EXPECT_NE(r.err.find("\"Settings\""), std::string::npos) << "the log names what did not read: " << r.err;
}

}  // namespace

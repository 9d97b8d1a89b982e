#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

namespace {

const std::string kWelcomeScript = RUNES_SOURCE_DIR "/content/scripts/new_game_welcome.json";

// The shipped welcome: the new game's tutorial read through, the name typed in, the bag opened on its potions.
TEST(TowerMenusSim, ANewApprenticeIsWelcomedNamedAndSavedUnderTheTypedName) {
    const std::string dir = testing_app::TempDir();
    auto r = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", kWelcomeScript});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    auto summary = eng::JsonParse(r.out.substr(0, r.out.find('\n')));
    ASSERT_TRUE(summary) << r.out;
    EXPECT_EQ((*summary)["name"], "Merlina");
    EXPECT_EQ((*summary)["open"], "inventory");
    EXPECT_EQ((*summary)["typing"], false);
    const eng::Json& tutorial = (*summary)["tutorial"];
    // "Come with me to the brewing table": the welcome takes the camera there, and the table's own lesson,
    // read too, leaves the spell book waiting for the player to step back.
    EXPECT_EQ((*summary)["spot"], "brewing");
    EXPECT_EQ(tutorial["script"], "brewing");
    EXPECT_EQ(tutorial["running"], false);
    EXPECT_EQ(tutorial["shown"], false);
    EXPECT_EQ(tutorial["waitingOnLeave"], true);
    EXPECT_EQ((*summary)["problems"], 0);

    auto show = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    auto save = eng::JsonParse(show.out);
    ASSERT_TRUE(save) << show.out;
    EXPECT_EQ((*save)["PlayerName"], "Merlina");

    // Back in the tower the next time, the game is no longer new: no tutorial, the name on the panel.
    auto again = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--frames", "30"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    auto second = eng::JsonParse(again.out.substr(0, again.out.find('\n')));
    ASSERT_TRUE(second) << again.out;
    EXPECT_EQ((*second)["name"], "Merlina");
    EXPECT_EQ((*second)["tutorial"]["shown"], false);
}

TEST(TowerMenusSim, TextWithNoFieldFocusedIsAProblemAndChangesNoName) {
    const std::string dir = testing_app::TempDir();
    const std::string script = dir + "/typing.json";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the program reads it.
    std::ofstream(script) << R"([{"frame": 5, "text": "Nobody"}])";
    auto r = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", script});
    // A problem in the script gives exit code 1, but the run still prints its summary, which is
    // parsed below.
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find("no text field is focused"), std::string::npos) << r.err;
    auto summary = eng::JsonParse(r.out.substr(0, r.out.find('\n')));
    ASSERT_TRUE(summary) << r.out;
    EXPECT_EQ((*summary)["name"], "Apprentice");
    EXPECT_EQ((*summary)["problems"], 1);
}

}  // namespace

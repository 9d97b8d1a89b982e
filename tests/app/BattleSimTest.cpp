// The battle sim is compiled in from app/, so the test drives exactly what `runes sim --battle` runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Args.h"
#include "app/BattleSim.h"
#include "engine/Json.h"

namespace {

// The exit code starts at -1, so a run that never set it cannot pass for a success.
struct SimRun {
    int exitCode = -1;
    eng::Json result;
    std::string err;
};

// Runs the command inside the test process with string streams in place of the console. Output
// that is not JSON leaves the result null, and the error text is kept for the failure messages.
SimRun Sim(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    app::CommandIO io{in, out, err};
    SimRun r;
    r.exitCode = app::RunBattleSim(args, io);
    r.err = err.str();
    if (auto json = eng::JsonParse(out.str())) r.result = *json;
    return r;
}

std::string ScriptFile(const std::string& name) { return std::string(RUNES_SOURCE_DIR) + "/content/scripts/" + name; }

std::string WriteTemp(const std::string& text) {
    // Test programs run side by side under ctest: the process id keeps their scripts apart.
    static int n = 0;
    // The process id separates programs running at once, and the counter separates the scripts of
    // one program, so no script overwrites another.
    const std::string path =
        ::testing::TempDir() + "battle_script_" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".json";
    // The unnamed stream closes at the end of this statement, so the whole script is on disk
    // before the path is handed to a run.
    std::ofstream(path) << text;
    return path;
}

// Checks only bounds and agreement between counts, such as at least one Splash, so the shipped
// script may be retimed without breaking the test.
TEST(BattleSimTest, TheShippedScriptOfTapsAndTracesKillsTheFirstEnemy) {
    SimRun r = Sim({"--battle", "first", "--script", ScriptFile("first_battle.json")});
    ASSERT_EQ(0, r.exitCode) << r.err;
    const eng::Json& j = r.result;
    ASSERT_TRUE(j.is_object());
    EXPECT_TRUE(j["enemy"]["dead"].get<bool>()) << j.dump();
    EXPECT_LE(j["enemy"]["health"].get<float>(), 0.0f);
    EXPECT_FALSE(j["player"]["dead"].get<bool>());
    // A spell that was never cast may have no entry at all; the default of 0 turns that into an
    // ordinary failed comparison.
    EXPECT_GE(j["casts"].value("Splash", 0), 1) << j.dump();
    EXPECT_GT(j["missilesFired"].get<long>(), 0);
    EXPECT_EQ(j["missilesFired"].get<long>(), j["missilesArrived"].get<long>())
        << "every missile lands in the 5 s after";
    for (const char* key : {"failedTraces", "potionsDrunk"}) EXPECT_TRUE(j.contains(key)) << key;
}

TEST(BattleSimTest, TapsGiveMagicAndATracedRuneCastsItsSpell) {
    // Five missiles arrive (1 magic); a straight stroke matches no rune and fails; then Splash (cost 1) is
    // traced, which empties the rat's health.
    const std::string script = WriteTemp(R"([
        {"frame": 5, "tap": "enemy"}, {"frame": 6, "tap": "enemy"}, {"frame": 7, "tap": "enemy"},
        {"frame": 8, "tap": "enemy"}, {"frame": 9, "tap": "enemy"},
        {"frame": 100, "phase": "began", "x": 300, "y": 700}, {"frame": 101, "phase": "moved", "x": 500, "y": 900},
        {"frame": 102, "phase": "moved", "x": 700, "y": 1100}, {"frame": 103, "phase": "ended", "x": 700, "y": 1100},
        {"frame": 300, "trace": "Splash"}
    ])");
    SimRun r = Sim({"--battle", "first", "--spells", "Splash", "--potions", "", "--script", script});
    ASSERT_EQ(0, r.exitCode) << r.err;
    const eng::Json& j = r.result;
    EXPECT_EQ(5, j["missilesFired"].get<long>());
    EXPECT_EQ(5, j["missilesArrived"].get<long>());
    EXPECT_EQ(1, j["casts"].value("Splash", 0)) << j.dump();
    // Exactly one failure: the straight stroke counts, and the later Splash trace must not.
    EXPECT_EQ(1, j["failedTraces"].get<long>()) << j.dump();
    // Five missiles bring 1 magic and Splash costs 1, which leaves 0. The small tolerance allows
    // for rounding when the magic is gathered in fractions.
    EXPECT_NEAR(0.0f, j["player"]["magic"].get<float>(), 1e-4f) << "five missiles paid for one Splash";
}

TEST(BattleSimTest, EightMissilesOnTheEightHealthRatKillIt) {
    // Builds eight taps on the frames 5 to 12, with a comma before each one but the first.
    std::string taps = "[";
    for (int i = 0; i < 8; ++i)
        taps += std::string(i ? "," : "") + R"({"frame": )" + std::to_string(5 + i) + R"(, "tap": "enemy"})";
    const std::string script = WriteTemp(taps + "]");
    // Empty spell and potion lists leave the missiles as the player's only means, so the rat's
    // death can come from nothing else. The 300 frames give the last missile time to land.
    SimRun r = Sim({"--battle", "first", "--spells", "", "--potions", "", "--script", script, "--frames", "300"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    const eng::Json& j = r.result;
    ASSERT_EQ(8, j["missilesArrived"].get<long>()) << j.dump();
    EXPECT_FLOAT_EQ(0.0f, j["enemy"]["health"].get<float>()) << j.dump();
    EXPECT_TRUE(j["enemy"]["dead"].get<bool>()) << "an empty health bar is a dead rat: " << j.dump();
}

// The order of the names on the command line is the order of the slots: the draught is PotionSlot0
// and the tonic is PotionSlot1.
TEST(BattleSimTest, APotionSlotButtonDrinksOnlyWhatCanTakeEffect) {
    // At full health the healing draught is refused and stays; the mana tonic is drunk.
    const std::string script = WriteTemp(R"([
        {"frame": 10, "button": "PotionSlot0"}, {"frame": 20, "button": "PotionSlot1"}
    ])");
    SimRun r =
        Sim({"--battle", "first", "--potions", "Healing Draught,Mana Tonic", "--script", script, "--frames", "60"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    // One potion drunk does not say which one; the magic above zero on the next line shows that it
    // was the tonic.
    EXPECT_EQ(1, r.result["potionsDrunk"].get<long>()) << r.result.dump();
    EXPECT_GT(r.result["player"]["magic"].get<float>(), 0.0f);
    // An explicit --frames is the exact length of the run, though the last command is at frame 20.
    EXPECT_EQ(60, r.result["frames"].get<long>());
}

// Each case gives the arguments, the exit code and a piece of the message that must name the
// culprit.
TEST(BattleSimTest, BadRequestsAreClearErrors) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    // The code is 2 when the arguments themselves are wrong, such as a missing --battle or a
    // --frames out of range, and 1 when they are well formed but what they name cannot be used.
    // The last two frames lie far beyond any battle; the second is the largest signed 64-bit
    // number, so adding even one frame to it would overflow.
    const Case cases[] = {
        {{"--battle", "Nobody"}, 1, "no enemy named \"Nobody\""},
        {{"--battle", "first", "--spells", "Splash,Nope"}, 1, "no spell named \"Nope\""},
        {{"--battle", "first", "--potions", "Mana Tonic,Mana Tonic,Mana Tonic,Mana Tonic"}, 1, "at most 3"},
        {{"--battle", "first", "--frames", "-3"}, 2, "--frames"},
        {{"--battle", "first", "--script", "/nonexistent/script.json"}, 1, "cannot be read"},
        {{"--spells", "Splash"}, 2, "--battle"},
        {{"--battle", "first", "--frames", std::to_string(app::BattleSim::kMostFrames + 1)}, 2, "--frames"},
        {{"--battle", "first", "--script", WriteTemp(R"([{"frame": 100000000000, "tap": "enemy"}])")}, 1, "\"frame\""},
        {{"--battle", "first", "--script", WriteTemp(R"([{"frame": 9223372036854775807, "tap": "enemy"}])")},
         1,
         "\"frame\""},
    };
    // The piece of message is also printed when the exit code differs, which tells the cases apart
    // in a failure.
    for (const Case& c : cases) {
        SimRun r = Sim(c.args);
        EXPECT_EQ(c.exitCode, r.exitCode) << c.says;
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
    }
}

// Frame 5000000 is a number the script reader accepts, unlike the huge ones refused above. The run
// is cut at kMostFrames, still succeeds, and warns on the error stream instead of failing.
TEST(BattleSimTest, AScriptPastTheLongestBattleEndsThereAndSaysSo) {
    const std::string script = WriteTemp(R"([{"frame": 5000000, "tap": "enemy"}])");
    SimRun r = Sim({"--battle", "first", "--script", script});
    ASSERT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ(app::BattleSim::kMostFrames, r.result["frames"].get<long>());
    EXPECT_NE(std::string::npos, r.err.find("stops at its longest")) << r.err;
}

}  // namespace

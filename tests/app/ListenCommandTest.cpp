/*
 * Runs `runes listen` through RunRunes and checks what a scene sounds like without playing it. The
 * JSON report on standard output gives the sounds with their frames and the levels of the mix; the
 * WAV file is read back byte by byte for its header and size. Small helpers collect sound names
 * and decode little-endian numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

namespace {

const std::string kScripts = std::string(RUNES_SOURCE_DIR) + "/content/scripts/";

// A file that cannot be opened gives an empty vector, which the size check in the caller then
// catches.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Lowest byte first, as WAV stores numbers: 80 BB 00 00 reads as 0xBB80 = 48000. The top byte is
// cast before its shift because a value of 0x80 or more would reach the sign bit of an int. The
// caller makes sure that at + 3 lies inside the data.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// A set, so a sound played many times counts once; the tests ask whether it was heard, not how
// often.
std::set<std::string> Names(const eng::Json& report) {
    std::set<std::string> names;
    for (const eng::Json& s : report["sounds"]) names.insert(s["name"].get<std::string>());
    return names;
}

// For sounds whose names go on after a common start, where the test does not care which one was
// picked.
bool AnyStartsWith(const std::set<std::string>& names, const std::string& prefix) {
    for (const std::string& n : names)
        if (n.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

TEST(ListenCommand, TheFirstBattleIsHeardCastMissilesHitsAndMusicBelowFullScale) {
    const std::string out = testing_app::TempDir() + "/battle.wav";
    auto r = RunRunes({"listen", "--scene", "Dungeon", "--battle", "first", "--script", kScripts + "first_battle.json",
                       "--frames", "900", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const eng::Json report = eng::Json::parse(r.out);
    const std::set<std::string> names = Names(report);
    for (const char* wanted : {"sfx_spell_success", "sfx_missile", "sfx_missile_hit", "music_cellar"})
        EXPECT_TRUE(names.count(wanted)) << wanted << " in " << r.out;
    EXPECT_TRUE(AnyStartsWith(names, "cellar_rat_hit")) << "the rat is heard when struck: " << r.out;
    EXPECT_TRUE(names.count("cellar_rat_death"));
    // The script's first taps are at frame 10; each missile is heard as it leaves, not before.
    for (const eng::Json& s : report["sounds"]) {
        if (s["name"] == "sfx_missile") {
            EXPECT_GE(s["frame"].get<long>(), 10);
        }
    }
    // Relies on the report listing sounds in the order they were started.
    EXPECT_EQ(report["sounds"][0]["name"], "music_cellar") << "the music starts with the scene";
    const double peak = report["peak"].get<double>(), rms = report["rms"].get<double>();
    // The lower bounds on peak and rms catch a silent or nearly silent mix, which would pass the
    // clipping checks with ease.
    EXPECT_GT(peak, 0.1);
    EXPECT_LT(peak, 0.95) << "headroom left";
    EXPECT_GT(rms, 0.01);
    EXPECT_LT(rms, peak);
    EXPECT_EQ(report["clippedSamples"], 0);

    // A WAV of 48 kHz stereo 16-bit: exactly 800 sample frames per game frame.
    const std::vector<uint8_t> wav = ReadBytes(out);
    // The plain header takes 44 bytes: 12 for RIFF, 24 for the format chunk, 8 to open the data
    // chunk. Stopping here keeps the reads below inside the vector.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le16(wav, 20), 1);  // PCM
    EXPECT_EQ(Le16(wav, 22), 2);
    EXPECT_EQ(Le32(wav, 24), 48000u);
    EXPECT_EQ(Le16(wav, 34), 16);
    // 900 frames of 48000 / 60 = 800 samples, in 2 channels of 2 bytes: 2880000 bytes of sound.
    EXPECT_EQ(Le32(wav, 40), 900u * 800 * 2 * 2);
    EXPECT_EQ(wav.size(), 44u + Le32(wav, 40));
    // The RIFF size leaves out its own first 8 bytes: 2880044 - 8 = 2880036 for this run.
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
}

TEST(ListenCommand, AButtonPressClicksAndTheTowerHasItsOwnTune) {
    const std::string dir = testing_app::TempDir();
    {
        // The inner block closes the stream, so the script is written out before the command reads
        // it.
        std::ofstream script(dir + "/press.json");
        script << R"([{"frame": 20, "button": "PotionSlot0"}])";
    }
    auto r = RunRunes({"listen", "--scene", "Dungeon", "--script", dir + "/press.json", "--frames", "60", "--out",
                       dir + "/press.wav"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const eng::Json report = eng::Json::parse(r.out);
    // Without this flag a report with no click at all would pass, as the loop checks only the
    // clicks it finds.
    bool click = false;
    for (const eng::Json& s : report["sounds"]) {
        const std::string name = s["name"];
        if (name.rfind("click_", 0) == 0) {
            click = true;
            EXPECT_EQ(s["frame"], 20) << "heard in the frame of the press";
        }
    }
    EXPECT_TRUE(click) << r.out;

    r = RunRunes({"listen", "--scene", "Tower", "--frames", "30", "--out", dir + "/tower.wav"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Names(eng::Json::parse(r.out)).count("music_tower")) << r.out;
}

// The first four are command line mistakes and exit with 2: frames missing or zero, an unknown
// scene, a battle outside the dungeon. An unknown enemy and a path in a folder that does not exist
// exit with 1.
TEST(ListenCommand, UsageMistakesAndUnwritableFilesAreReported) {
    const std::string dir = testing_app::TempDir();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string mention;
    } cases[] = {
        {{"listen", "--scene", "Dungeon", "--out", dir + "/a.wav"}, 2, "--frames"},
        {{"listen", "--scene", "Dungeon", "--frames", "0", "--out", dir + "/a.wav"}, 2, "--frames"},
        {{"listen", "--scene", "Attic", "--frames", "5", "--out", dir + "/a.wav"}, 2, "Attic"},
        {{"listen", "--scene", "Tower", "--battle", "first", "--frames", "5", "--out", dir + "/a.wav"}, 2, "--battle"},
        {{"listen", "--scene", "Dungeon", "--battle", "Nobody", "--frames", "5", "--out", dir + "/a.wav"}, 1, "Nobody"},
        {{"listen", "--scene", "Dungeon", "--frames", "5", "--out", dir + "/no/such/dir/a.wav"}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        auto r = RunRunes(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.mention << ": " << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        // A failed run prints no report, so a script reading standard output cannot mistake it for
        // a result.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// `runes attune` and `runes recognize --data-dir`: a slanted hand attuned through the command casts its spell from
// that save, and only from that save; refused drawings, forgetting and a damaged stored value.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/CloudVariables.h"
#include "services/CloudSaveService.h"
#include "tests/app/RunProcess.h"

namespace {

using testing_app::RunRunes;

// The drawings are built from the same shipped path that the recognizer matches against, so a
// change to the content moves both together. An unknown spell records a failure and gives an empty
// path instead of reading through a null pointer.
std::vector<eng::Vec2> CleanPathOf(const std::string& spell) {
    ContentDatabase content;
    EXPECT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    const SpellContent* sc = content.SpellContentOf(spell);
    EXPECT_NE(sc, nullptr);
    return sc ? sc->path : std::vector<eng::Vec2>{};
}

// The unit path (y up) drawn 600 pixels wide at the screen's centre over 800 ms, turned `degrees` anticlockwise
// and bent by `wobble`: one stroke line of `runes recognize`.
std::string SlantedStroke(const std::vector<eng::Vec2>& path, float degrees, float wobble) {
    // The path must hold at least one point, because its last point is read below.
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    // Each segment adds twelve points from its start and leaves its end out, so a corner is not
    // doubled where two segments meet. The very last point is therefore added on its own: a path
    // of three points gives 2 * 12 + 1 = 25.
    std::vector<eng::Vec2> dense;
    for (size_t i = 1; i < path.size(); ++i)
        for (int k = 0; k < 12; ++k) dense.push_back(path[i - 1] + (path[i] - path[i - 1]) * (k / 12.0f));
    dense.push_back(path.back());
    eng::Json points = eng::Json::array();
    for (size_t i = 0; i < dense.size(); ++i) {
        // Taking 0.5 off first puts the middle of the unit square at zero, so the turn below is
        // about the centre of the drawing and not about its corner.
        const float x = dense[i].x - 0.5f, y = dense[i].y - 0.5f + wobble * std::sin(7.0f * dense[i].x);
        const float rx = x * c - y * s, ry = x * s + y * c;
        // Screen y grows downward, so the turned y is subtracted. With no turn and no wobble the
        // unit point (0.5, 1) lands at x 540, y 960 - 300 = 660. Times run evenly from 0 to 800:
        // of 25 points, the one at index 12 is at 400.
        points.push_back({540 + rx * 600, 960 - ry * 600, 800.0f * static_cast<float>(i) / (dense.size() - 1)});
    }
    eng::Json j = {{"width", 1080}, {"height", 1920}};
    j["points"] = points;
    return eng::JsonDump(j);
}

// Gives the name of the spell cast, or an empty string when nothing was cast. The command must
// exit with 0 in both cases, so a caller that expects "not Splash" accepts a failed reading as
// well as another spell.
std::string CastSpell(const std::vector<std::string>& args, const std::string& stroke) {
    std::vector<std::string> all{"recognize", "--spells", "all"};
    all.insert(all.end(), args.begin(), args.end());
    const testing_app::ProcessResult r = RunRunes(all, stroke);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto j = eng::JsonParse(r.out);
    if (!j || (*j)["result"] != "cast") return "";
    return (*j)["spell"].get<std::string>();
}

// Output that does not parse becomes a null value, so the caller's comparison fails with a message
// instead of the test stopping on an empty optional.
eng::Json AttuneOut(const testing_app::ProcessResult& r) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return eng::JsonParse(r.out).value_or(eng::Json());
}

}  // namespace

// The same probe stroke is read before attuning, after it and after clearing, so the only thing
// that changes between the readings is what the data folder holds.
TEST(AttuneCommandTest, AnAttunedSaveCastsTheSlantedHandAndForgettingUndoesIt) {
    const std::string dir = testing_app::TempDir();
    const std::vector<eng::Vec2> caret = CleanPathOf("Splash"), x = CleanPathOf("Gale");
    // The probe's wobble of 0.02 is not among the wobbles taught below (0, 0.03 and -0.03), so
    // casting it takes a match with a similar drawing and not a replay of a stored one.
    const std::string probe = SlantedStroke(caret, 40, 0.02f);
    ASSERT_NE(CastSpell({"--data-dir", dir}, probe), "Splash") << "the slant must not read unattuned";

    // Three slanted carets are kept; the Gale stroke and the line that is no stroke are refused.
    // The blank line counts as neither, which is why the answer is 3 kept and 2 refused out of six
    // lines.
    const std::string drawings = SlantedStroke(caret, 40, 0) + "\n" + SlantedStroke(x, 0, 0) + "\nnot a stroke\n\n" +
                                 SlantedStroke(caret, 40, 0.03f) + "\n" + SlantedStroke(caret, 40, -0.03f) + "\n";
    const testing_app::ProcessResult attuned = RunRunes({"attune", "--data-dir", dir, "--spell", "Splash"}, drawings);
    EXPECT_EQ(AttuneOut(attuned), eng::JsonParse(R"({"spell":"Splash","kept":3,"refused":2})").value());
    EXPECT_NE(attuned.err.find("Gale"), std::string::npos)
        << "the refused drawing says what it read as: " << attuned.err;
    EXPECT_NE(attuned.err.find("line 3"), std::string::npos) << attuned.err;

    EXPECT_EQ(CastSpell({"--data-dir", dir}, probe), "Splash");
    EXPECT_NE(CastSpell({}, probe), "Splash") << "without the save the shipped runes alone read";
    EXPECT_EQ(CastSpell({"--data-dir", dir}, SlantedStroke(x, 0, 0)), "Gale") << "other spells read as before";

    // Clearing is given no drawings, and the answer counts none kept and none refused.
    const testing_app::ProcessResult cleared = RunRunes({"attune", "--data-dir", dir, "--spell", "Splash", "--clear"});
    EXPECT_EQ(AttuneOut(cleared), eng::JsonParse(R"({"spell":"Splash","kept":0,"refused":0})").value());
    EXPECT_NE(CastSpell({"--data-dir", dir}, probe), "Splash");
}

// The usage mistakes come first, while the folder holds nothing; the damaged value is then written
// and read back through the commands.
TEST(AttuneCommandTest, UsageMistakesAndADamagedValue) {
    const std::string dir = testing_app::TempDir();
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } usage[] = {
        {{"attune", "--spell", "Splash"}, 2},
        {{"attune", "--data-dir", dir}, 2},
        {{"attune", "--data-dir", dir, "--spell", "No Such Spell"}, 2},
        {{"attune", "--data-dir", dir, "--spell", "Splash", "extra"}, 2},
    };
    // Each mistake must explain itself on the error stream and leave standard output empty, so a
    // script reading the JSON answer never gets half of one.
    for (const auto& u : usage) {
        const testing_app::ProcessResult r = RunRunes(u.args);
        EXPECT_EQ(r.exitCode, u.exitCode) << r.err;
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty());
    }

    {
        // The damaged value goes in through the game's own save service. The block ends the
        // service and its world before any command opens the same folder from another process.
        eng::World world;
        svc::CloudSaveConfig config;
        config.dataDir = dir;
        svc::CloudSaveService service(world, config);
        ASSERT_TRUE(service.HasStore());
        CloudVariables::SetRuneAttunement("not base64 at all {");
        CloudVariables::Save();
        // The commands below run as separate processes and see only what has reached the folder,
        // so the flush has to succeed before they start.
        ASSERT_TRUE(service.FlushNow());
    }
    const std::vector<eng::Vec2> caret = CleanPathOf("Splash");
    EXPECT_EQ(CastSpell({"--data-dir", dir}, SlantedStroke(caret, 0, 0)), "Splash")
        << "a damaged value is no attunement";
    std::string three;
    // These three are turned by only 5 degrees, so they replace the damaged value with an
    // attunement to a nearly upright hand. That matters at the end, where a 40 degree stroke must
    // still not cast.
    for (float w : {0.0f, 0.01f, 0.02f}) three += SlantedStroke(caret, 5, w) + "\n";
    const testing_app::ProcessResult attuned = RunRunes({"attune", "--data-dir", dir, "--spell", "Splash"}, three);
    EXPECT_EQ(AttuneOut(attuned)["kept"], 3) << "attuning over a damaged value starts afresh";
    const testing_app::ProcessResult shy =
        RunRunes({"attune", "--data-dir", dir, "--spell", "Splash"}, SlantedStroke(caret, 40, 0) + "\n");
    // The drawing itself is readable and is counted as kept, yet one is fewer than the three an
    // attunement needs, so the command only warns and the stored attunement stays as it was.
    EXPECT_EQ(AttuneOut(shy)["kept"], 1);
    EXPECT_NE(shy.err.find("short of 3"), std::string::npos) << shy.err;
    EXPECT_NE(CastSpell({"--data-dir", dir}, SlantedStroke(caret, 40, 0.02f)), "Splash")
        << "one drawing is no attuning: the last one stays";
}

TEST(AttuneCommandTest, TheSpellBooksAttuneButtonOpensTheAttuneScreen) {
    const std::string dir = testing_app::TempDir();
    // The press comes at frame 5, after the spells screen has been opened, and the 30 frames of
    // the run leave time for the next screen to show.
    const std::string script = dir + "/attune.json";
    { std::ofstream(script) << R"([{"frame": 5, "button": "AttuneSpell"}])"; }
    const testing_app::ProcessResult r = RunRunes(
        {"sim", "--data-dir", dir, "--scene", "Tower", "--open", "spells", "--script", script, "--frames", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The summary is the last line of the output. The search starts two characters before the end
    // to step over the final newline: in "a\nb\n" it finds the newline at index 1 and keeps "b\n".
    // With a single line nothing is found, and npos + 1 wraps to 0, which keeps it whole.
    const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    const auto summary = eng::JsonParse(last);
    ASSERT_TRUE(summary) << r.out;
    EXPECT_EQ((*summary)["open"], "attune");
}

// The recogniser's command, run as a function through the same source the `runes` binary is built from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Args.h"
#include "app/RecognizeCommand.h"
#include "game/catalogue/content/ContentDatabase.h"

namespace fs = std::filesystem;

namespace {

// Both streams are kept as text, so a failing check can print what the command wrote.
struct RecognizeOutcome {
    int exitCode;
    std::string out, err;
};

// Calls the command in this process with string streams in place of the standard ones, so the test
// sees its return code and both outputs without starting a program.
RecognizeOutcome Recognize(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    app::CommandIO io{in, out, err};
    int code = app::RunRecognize(args, io);
    return {code, out.str(), err.str()};
}

// A path in a unit square with y up, drawn 600 pixels wide and high at the screen centre over `ms`.
std::string PathStroke(const std::vector<eng::Vec2>& path, float ms) {
    // along[i] is the drawn length from the first point to point i: a path (0,0), (1,0), (1,0.5)
    // gives 0, 1, 1.5, and the last entry is the whole length.
    std::vector<float> along{0};
    for (size_t i = 1; i < path.size(); ++i) along.push_back(along.back() + (path[i] - path[i - 1]).Magnitude());
    eng::Json points = eng::Json::array();
    // One step per 10 ms, with both ends drawn: 500 ms gives 50 steps and 51 points. `ms` must be
    // at least 10, since the step count is a divisor below.
    const int samples = static_cast<int>(ms / 10);
    // The segment index is kept between samples because the distance only grows. It starts at 1 as
    // the end of the first segment, so a path needs two points or more.
    size_t seg = 1;
    for (int s = 0; s <= samples; ++s) {
        // Equal times cover equal lengths, so the finger moves at one speed however unevenly the
        // path's points are spaced.
        const float d = along.back() * static_cast<float>(s) / static_cast<float>(samples);
        while (seg + 1 < path.size() && along[seg] < d) ++seg;
        const float len = along[seg] - along[seg - 1];
        // A repeated point makes a segment of length zero, which counts as finished instead of
        // dividing by zero. The minimum keeps rounding from carrying the finger past the segment's
        // end.
        const float f = len > 0 ? std::fmin(1.0f, (d - along[seg - 1]) / len) : 1.0f;
        const eng::Vec2 p = path[seg - 1] + (path[seg] - path[seg - 1]) * f;
        // Screen y grows downwards, so y is flipped: the square's centre lands on (540, 960) and
        // its top left corner (0, 1) on (240, 660). The third number is the time in milliseconds.
        points.push_back({540 + (p.x - 0.5f) * 600, 960 + (0.5f - p.y) * 600, ms * static_cast<float>(s) / samples});
    }
    eng::Json j = {{"width", 1080}, {"height", 1920}};
    j["points"] = points;
    return eng::JsonDump(j);
}

// Text that does not parse fails the test but still returns a null value, because a fatal gtest
// assertion cannot be used in a function that returns something.
eng::Json Line(const std::string& text) {
    auto j = eng::JsonParse(text);
    EXPECT_TRUE(j.has_value()) << text;
    return j ? *j : eng::Json();
}

}  // namespace

namespace {

// The shipped content with the recogniser setting changed, in a folder of its own.
class ContentWithRecognizer {
public:
    // Works on a copy, so the shipped settings stay as they are for the other tests. The checks
    // here are non-fatal because a constructor cannot hold a fatal one.
    explicit ContentWithRecognizer(const std::string& recognizer) {
        // mkdtemp writes the chosen name over the X's in this string, so the folder's path is
        // taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "runes-recognizer-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (const auto& file : fs::directory_iterator(ContentDatabase::DefaultFolder()))
            if (file.is_regular_file()) fs::copy_file(file.path(), dir_ / file.path().filename());
        std::ifstream in(dir_ / "settings.json");
        eng::Json settings = eng::Json::parse(in);
        settings["player"]["recognizer"] = recognizer;
        // The parse is done before this empties the same file. The unnamed stream closes at the
        // end of the statement, so the new text is written out before a command loads the folder.
        std::ofstream(dir_ / "settings.json") << settings.dump(2);
    }
    ~ContentWithRecognizer() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

}  // namespace

// Draws the path stored with a spell and expects that spell back, at two drawing speeds and under
// both recogniser settings. Only the content folder differs between the two rounds.
TEST(RecognizeCommandTest, EachShippedRunesOwnPathCastsItsSpellWithEitherRecognizer) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    // Must outlive the loop, since its destructor removes the folder the second round reads.
    const ContentWithRecognizer grid("grid");
    for (const std::string& folder : {ContentDatabase::DefaultFolder(), grid.dir()}) {
        const std::string recognizer = folder == grid.dir() ? "grid" : "strokes";
        SCOPED_TRACE(recognizer);
        int checked = 0;
        for (const auto& entry : content.spells) {
            const SpellContent* sc = content.SpellContentOf(entry->spell->name);
            ASSERT_NE(sc, nullptr);
            for (float ms : {500.0f, 1000.0f}) {
                RecognizeOutcome r = Recognize({"--spells", "all", "--content", folder}, PathStroke(sc->path, ms));
                ASSERT_EQ(r.exitCode, 0) << r.err;
                eng::Json j = Line(r.out);
                EXPECT_EQ(j["recognizer"], recognizer);
                EXPECT_EQ(j["result"], "cast") << entry->spell->name << " (" << sc->glyph << "): " << r.out;
                EXPECT_EQ(j["spell"], entry->spell->name) << sc->glyph << ": " << r.out;
                if (recognizer != "grid") continue;
                for (const auto& [name, score] : j["scores"].items()) {
                    // A share such as 192/256 = 0.75 is exact in binary, so multiplying by 256
                    // gives back a whole number and the comparison needs no tolerance.
                    const double cells = score.get<double>() * 256;
                    EXPECT_EQ(cells, std::round(cells)) << name << ": the grid scores shares of the 256 cells";
                }
            }
            ++checked;
        }
        // Without this a content folder with no spells would pass, as the loop above would check
        // nothing.
        EXPECT_GE(checked, 8);
    }
}

// Checks that the parts of one report agree with each other, then that a single touched point is
// reported as dropped with exit code 0 and not refused as bad input.
TEST(RecognizeCommandTest, ReportsTheDecisionWithEveryScore) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    const SpellContent* sc = content.SpellContentOf(content.spells.front()->spell->name);
    RecognizeOutcome r = Recognize({}, PathStroke(sc->path, 800));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    eng::Json j = Line(r.out);
    std::vector<std::string> keys;
    // Names are gathered in the order the report gives them and compared as whole lists, so a
    // different order fails as well as a missing or extra name.
    for (auto it = j["scores"].begin(); it != j["scores"].end(); ++it) keys.push_back(it.key());
    std::vector<std::string> starting;
    for (const auto& n : (*content.Settings("player"))["InitialSpells"]) starting.push_back(n.get<std::string>());
    EXPECT_EQ(keys, starting) << "the default book is the new game's";
    // Has to be fatal: without a cast the spell may be null, and reading it as a string on the
    // next line would throw.
    ASSERT_EQ(j["result"], "cast") << r.out;
    EXPECT_EQ(j["score"], j["scores"][j["spell"].get<std::string>()]);
    EXPECT_EQ(j["recognizer"], "strokes") << "the content's setting decides";
    ASSERT_EQ(j["best"].size(), 2u) << r.out;
    EXPECT_EQ(j["best"][0]["spell"], j["spell"]) << "the chosen spell leads the best two";
    EXPECT_GE(j["best"][0]["score"].get<float>(), j["best"][1]["score"].get<float>());
    EXPECT_EQ(j["best"][1]["score"], j["scores"][j["best"][1]["spell"].get<std::string>()]);

    RecognizeOutcome tap = Recognize({"--spells", "all"}, R"({"width":1080,"height":1920,"points":[[500,900]]})");
    EXPECT_EQ(tap.exitCode, 0);
    EXPECT_EQ(Line(tap.out),
              Line(R"({"result":"dropped","spell":null,"score":null,"scores":{},"recognizer":"strokes","best":[]})"));
}

// Input that cannot be used gives exit code 1, a message on the error stream and nothing on
// standard output, while a wrong argument gives 2.
TEST(RecognizeCommandTest, BadInputIsNamedByItsLine) {
    // One point here and 10000 more from the loop make 10001, just one over the limit.
    std::string tooManyPoints = R"({"points":[[1,2])";
    for (int i = 0; i < 10000; ++i) tooManyPoints += ",[1,2]";
    tooManyPoints += "]}";
    struct Case {
        std::string input, mention;
    } cases[] = {
        {"{\"points\": [[1, 2]", "line 1"},           {R"({"width":1080,"height":1920,"points":[]})", "empty"},
        {R"({"points":[[1,2,0],[3,4]]})", "point 1"}, {R"({"points":[[1,2,50],[3,4,10]]})", "times"},
        {R"({"width":0,"points":[[1,2]]})", "width"}, {"\n\n[1, 2, 3]\n", "line 3"},
        // Past a float's range: read as a float these would be infinite.
        {R"({"points":[[1,2,0],[3,4,1e308]]})", "point 1"},
        {R"({"points":[[1e39,2]]})", "point 0"},
        {tooManyPoints, "at most 10000 points"},
    };
    for (const Case& c : cases) {
        RecognizeOutcome r = Recognize({}, c.input);
        EXPECT_EQ(r.exitCode, 1) << c.input;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(Recognize({"--spells", "Nonesuch"}, "{}").exitCode, 2);
    EXPECT_EQ(Recognize({"--bogus"}, "{}").exitCode, 2);
}

TEST(RecognizeCommandTest, BatchGoesOnPastABadLine) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    const std::string good = PathStroke(content.SpellContentOf(content.spells.front()->spell->name)->path, 700);
    RecognizeOutcome r = Recognize({"--batch", "--spells", "all"}, good + "\nnot json\n\n" + good + "\n");
    EXPECT_EQ(r.exitCode, 1) << "a bad line makes the run's status a failure";
    std::istringstream lines(r.out);
    std::vector<eng::Json> out;
    for (std::string l; std::getline(lines, l);) out.push_back(Line(l));
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_EQ(out[0]["result"], "cast");
    EXPECT_EQ(out[1]["result"], "error");
    // Counted in lines of input, starting from 1.
    EXPECT_EQ(out[1]["line"], 2);
    // Whole records are compared, scores included, so anything left over from the first stroke or
    // the bad line would show here.
    EXPECT_EQ(out[2], out[0]) << "every stroke on a freshly set-up player";
}

// Timed strokes are sampled at 60 frames a second, while untimed ones get one frame per point.
// Both end with an extra frame for the lift.
TEST(RecognizeCommandTest, FingerFramesFollowTheStrokeInTime) {
    app::Stroke timed;
    timed.timed = true;
    timed.points = {{0, 0, 0}, {60, 0, 50}, {60, 0, 60}, {120, 0, 100}};
    auto frames = app::RecognizeCommand::FingerFrames(timed);
    // Frames come every 16.67 ms, so 0 to 100 ms holds seven of them, numbered 0 to 6, and the
    // lift is the eighth.
    ASSERT_EQ(frames.size(), 8u) << "frames at 0 .. 100 ms, then the lift";
    EXPECT_EQ(frames[0].phase, eng::TouchPhase::Began);
    // One frame is 16.67 ms into a 50 ms move of 60 pixels, a third of the way, so x is about 20.
    EXPECT_NEAR(frames[1].x, 60.0f * (1000.0f / 60.0f) / 50.0f, 1e-3f);
    EXPECT_EQ(frames[3].phase, eng::TouchPhase::Moved);
    EXPECT_NEAR(frames[3].x, 60.0f, 1e-3f) << "held at 60 from 50 to 60 ms";
    EXPECT_EQ(frames[6].x, 120.0f) << "a frame on the last point's time samples it";
    EXPECT_EQ(frames[7].phase, eng::TouchPhase::Ended);
    EXPECT_EQ(frames[7].frame, 7);

    app::Stroke untimed;
    untimed.points = {{5, 5, 0}, {5, 5, 0}, {9, 5, 0}};
    frames = app::RecognizeCommand::FingerFrames(untimed);
    // Three points and the lift.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1].phase, eng::TouchPhase::Stationary) << "a finger that did not move";
    EXPECT_EQ(frames[2].phase, eng::TouchPhase::Moved);
    EXPECT_EQ(frames[3].phase, eng::TouchPhase::Ended);
}

TEST(RecognizeCommandTest, AStrokeLongerThanATraceCanLastIsAnsweredAtOnce) {
    // A finger moving a millionth of a pixel a frame is held still: the trace never reaches its time limit, so
    // the replay gives up after the limit and its margin instead of playing a billion milliseconds of frames.
    RecognizeOutcome held = Recognize({}, R"({"points":[[540,960,0],[600,1000,1e9]]})");
    ASSERT_EQ(held.exitCode, 0) << held.err;
    EXPECT_EQ(Line(held.out),
              Line(R"({"result":"fail","spell":null,"score":null,"scores":{},"recognizer":"strokes","best":[]})"));

    // A finger moving all along: the time limit ends the trace as in battle, and what was drawn is matched.
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    // 30 seconds at one point per 10 ms is 3001 points, which stays under the input's limit of
    // 10000.
    RecognizeOutcome slow = Recognize({"--spells", "all"},
                             PathStroke(content.SpellContentOf(content.spells.front()->spell->name)->path, 30000));
    ASSERT_EQ(slow.exitCode, 0) << slow.err;
    // Only that something was scored is checked, as the time limit may cut the drawing before it
    // is a whole rune.
    EXPECT_FALSE(Line(slow.out)["scores"].empty()) << slow.out;

    app::Stroke days;
    days.timed = true;
    days.points = {{0, 0, 0}, {60, 0, 1e9f}};
    // The second argument caps the number of frames. Without it 1e9 ms at 60 frames a second would
    // be about 60 million.
    auto frames = app::RecognizeCommand::FingerFrames(days, 100);
    ASSERT_EQ(frames.size(), 100u);
    EXPECT_NE(frames.back().phase, eng::TouchPhase::Ended) << "a cut stroke keeps its finger down";
    app::Stroke untimed;
    untimed.points.assign(5, {1, 2, 0});
    // Five points and the lift would be six frames, so the cap holds for untimed strokes too.
    EXPECT_EQ(app::RecognizeCommand::FingerFrames(untimed, 3).size(), 3u);
}

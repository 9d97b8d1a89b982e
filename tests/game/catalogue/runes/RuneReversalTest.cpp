// Runes read from either end: a shape walked backwards, the pairs of runes that would be mistaken for each other
// that way, and the shipped runes, which all read from either end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/catalogue/content/ContentCheck.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/runes/RuneReversal.h"
#include "game/catalogue/runes/StrokeShape.h"

namespace {

using ReversalPoints = std::vector<eng::Vec2>;

// Taking the points by value leaves the shared const strokes untouched and hands back a reversed
// copy.
ReversalPoints ReversedPoints(ReversalPoints p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// A failed preparation is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a
// function that returns a value; the empty shape then lets the test run on to its own checks.
RuneStrokes::Shape ShapeOf(const ReversalPoints& p) {
    auto s = StrokeShape::Prepare(p);
    EXPECT_TRUE(s.has_value());
    return s.value_or(RuneStrokes::Shape{});
}

// None of the three paths matches itself when its points are listed backwards. kWave is the
// closest call: turned half a circle about (0.5, 0.5) it lands on its own points in the opposite
// order.
const ReversalPoints kHook{{0, 1}, {0, 0}, {1, 0}, {1, 0.4f}};
const ReversalPoints kZed{{0, 1}, {1, 1}, {0, 0}, {1, 0}};
const ReversalPoints kWave{{0, 0.5f}, {0.25f, 1}, {0.5f, 0.5f}, {0.75f, 0}, {1, 0.5f}};

}  // namespace

TEST(RuneReversalTest, AShapeWalkedBackwardsIsTheShapeOfTheStrokeDrawnTheOtherWay) {
    for (const ReversalPoints& p : {kHook, kZed, kWave}) {
        const RuneStrokes::Shape forward = ShapeOf(p), backward = ShapeOf(ReversedPoints(p));
        // This must hold first: a similarity blind to point order would pass the next two checks
        // without any reversing.
        EXPECT_LT(StrokeShape::Similarity(forward, backward), 0.9f) << "the order of the points matters";
        EXPECT_NEAR(StrokeShape::ReversedSimilarity(forward, backward), 1.0f, 1e-4f);
        EXPECT_NEAR(StrokeShape::Similarity(StrokeShape::Reversed(forward), backward), 1.0f, 1e-4f);
        // ReversedSimilarity has to agree with reversing the second shape and comparing as usual.
        // Both sides begin with the same prepared shapes, hence the tighter tolerance than above,
        // where the backward shape was prepared on its own.
        EXPECT_NEAR(StrokeShape::ReversedSimilarity(forward, ShapeOf(kWave)),
                    StrokeShape::Similarity(forward, StrokeShape::Reversed(ShapeOf(kWave))), 1e-6f);
    }
}

TEST(RuneReversalTest, RunesThatAreEachOthersReverseKeepToTheirOwnDirection) {
    // "hook" and "koh" are one path walked two ways: read from either end, a drawing of one would cast the other.
    RuneStrokes hook, koh, zed;
    hook.templates = {ShapeOf(kHook)};
    koh.templates = {ShapeOf(ReversedPoints(kHook))};
    zed.templates = {ShapeOf(kZed)};
    // Settle works through the pointers: it returns the clashing pairs and also leaves its verdict
    // in each rune's eitherEnd, which is read below.
    const std::vector<RuneReversal::Pair> pairs = RuneReversal::Settle({{"hook", &hook}, {"koh", &koh}, {"zed", &zed}});
    // One clash counts twice, hook reversed against koh and koh reversed against hook; zed adds
    // none.
    ASSERT_EQ(pairs.size(), 2u);
    for (const RuneReversal::Pair& p : pairs) {
        EXPECT_TRUE((p.reversed == "hook" && p.like == "koh") || (p.reversed == "koh" && p.like == "hook"));
        EXPECT_GT(p.score, 0.99f);
    }
    EXPECT_FALSE(hook.eitherEnd);
    EXPECT_FALSE(koh.eitherEnd);
    EXPECT_TRUE(zed.eitherEnd) << "a rune unlike any other reversed reads from either end";
}

TEST(RuneReversalTest, EveryShippedRuneReadsFromEitherEnd) {
    ContentDatabase content;
    // An ASSERT, because with nothing loaded the loop over the spells would check nothing and
    // pass.
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    EXPECT_TRUE(ContentCheck::ReversedRunePairs(content).empty());
    for (const auto& entry : content.spells) {
        ASSERT_TRUE(entry->spell->traceStrokes) << entry->spell->name;
        EXPECT_TRUE(entry->spell->traceStrokes->eitherEnd) << entry->spell->name;
    }
}

TEST(RuneReversalTest, ContentCheckNotesRunesThatWouldBeMistakenReversed) {
    // Gale's rune made of Stone Spike's drawings walked backwards: read from its end it would take them.
    std::string folder = (std::filesystem::temp_directory_path() / "runes-reversed-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string must be writable, and from here on it holds
    // the real folder name.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (const auto& file : std::filesystem::directory_iterator(ContentDatabase::DefaultFolder()))
        if (file.is_regular_file()) std::filesystem::copy_file(file.path(), folder / file.path().filename());
    eng::Json strokes = eng::Json::parse(std::ifstream(std::filesystem::path(folder) / "strokes.json"));
    // Stays null unless the glyph is found, which the assertion after the loop relies on.
    eng::Json deleteMark;
    for (const eng::Json& g : strokes["glyphs"])
        if (g["glyph"] == "delete_mark") deleteMark = g["templates"];
    ASSERT_FALSE(deleteMark.is_null());
    for (eng::Json& g : strokes["glyphs"]) {
        if (g["glyph"] != "x") continue;
        g["templates"] = eng::Json::array();
        for (const eng::Json& t : deleteMark) {
            eng::Json walked = eng::Json::array();
            // A template is a flat list of x and y values, so it is walked back two at a time with
            // x kept before y: x0 y0 x1 y1 becomes x1 y1 x0 y0. Stopping below 2 keeps the
            // unsigned index from wrapping.
            for (size_t i = t.size(); i >= 2; i -= 2) {
                walked.push_back(t[i - 2]);
                walked.push_back(t[i - 1]);
            }
            g["templates"].push_back(walked);
        }
    }
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the check reads it.
    std::ofstream(std::filesystem::path(folder) / "strokes.json") << strokes.dump();
    const ContentCheckResult result = ContentCheck::Run(folder);
    ContentDatabase loaded;
    loaded.Load(folder);
    // Removed once both reads are done and ahead of the assertions below, which can leave the test
    // early.
    std::filesystem::remove_all(folder);
    for (const char* spell : {"Gale", "Stone Spike"}) {
        ASSERT_TRUE(loaded.SpellEntry(spell) && loaded.SpellEntry(spell)->spell->traceStrokes) << spell;
        // Both runes of the pair lose the free direction, not just the one whose drawings were
        // changed.
        EXPECT_FALSE(loaded.SpellEntry(spell)->spell->traceStrokes->eitherEnd)
            << spell << " keeps the guide's direction";
    }
    // A rune outside the pair is not affected by the clash.
    EXPECT_TRUE(loaded.SpellEntry("Splash")->spell->traceStrokes->eitherEnd);
    ASSERT_FALSE(result.notes.empty());
    bool named = false;
    // One note has to name both spells, in either order; two notes naming one each would not do.
    for (const ContentProblem& n : result.notes)
        named =
            named || (n.Line().find("Gale") != std::string::npos && n.Line().find("Stone Spike") != std::string::npos);
    EXPECT_TRUE(named) << result.notes.front().Line();
    EXPECT_NE(result.Summary().find("note"), std::string::npos) << result.Summary();
}

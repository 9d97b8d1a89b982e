// The trace recogniser on its own, in world units and without a scene: the finished trace's one grid, the
// comparison steps over a book, and the scores of either method.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Texture2D.h"
#include "game/catalogue/Spell.h"
#include "game/combat/tracing/StrokeMatcher.h"
#include "game/combat/tracing/TraceGrid.h"
#include "game/combat/tracing/TraceRecognizer.h"

namespace {

constexpr float kTraceFrame = 1.0f / 60.0f;

// A grid with the first `count` cells marked, row by row from the bottom.
TraceGrid LowestCells(int count) {
    TraceGrid g;
    for (int i = 0; i < count; ++i) g.Mark(i % 16, i / 16);
    return g;
}

// The finger through every point, one frame each, lifted at the last.
bool Trace(TraceRecognizer& r, const std::vector<eng::Vec3>& points) {
    r.Begin(points.front(), kTraceFrame);
    for (size_t i = 1; i + 1 < points.size(); ++i) r.Extend(points[i], kTraceFrame);
    return r.Finish(points.back(), false);
}

std::shared_ptr<Spell> GridSpell(const std::string& name, const TraceGrid& rune, float threshold) {
    auto spell = std::make_shared<Spell>();
    spell->name = name;
    auto texture = std::make_shared<eng::Texture2D>(16, 16);
    rune.WriteTo(*texture);
    spell->traceRune = texture;
    spell->traceMatchThreshold = threshold;
    return spell;
}

// Steps until the recogniser decides; none when it takes more steps than the book has spells and one.
std::optional<SpellMatch> Decide(TraceRecognizer& r, const std::vector<std::shared_ptr<Spell>>& book) {
    for (size_t step = 0; step <= book.size(); ++step)
        if (std::optional<SpellMatch> decided = r.CompareNext(book)) return decided;
    return std::nullopt;
}

// An L drawn down and then to the right, with a point on its first stroke that simplifying drops.
const std::vector<eng::Vec3> kL = {{0, 1, 0}, {0, 0.5f, 0}, {0, 0, 0}, {1, 0, 0}};
const std::vector<std::string> kLRows = [] {
    std::vector<std::string> rows(16, "###.............");
    rows[13] = "###############.";  // row 2
    rows[14] = "################";  // row 1
    rows[15] = ".##############.";  // row 0, the bottom
    return rows;
}();

}  // namespace

TEST(TraceRecognizerTest, AFinishedTraceIsSimplifiedStretchedAndStampedIntoTheGrid) {
    TraceRecognizer r;
    ASSERT_TRUE(Trace(r, kL));
    EXPECT_EQ(r.grid().ToRows(), kLRows) << "each axis stretched to cells 1..15, a plus stamp at every step";
    EXPECT_EQ(r.points().size(), 4u);
    EXPECT_EQ(r.simplified().size(), 3u) << "the point along the first stroke adds nothing";
    EXPECT_FALSE(r.inProgress());
    EXPECT_FLOAT_EQ(r.timer(), 3 * kTraceFrame);
    EXPECT_EQ(r.curSpellCompare(), 0) << "matching starts at the book's first spell";
    EXPECT_FALSE(r.shape().has_value()) << "the grid method makes no stroke";
}

TEST(TraceRecognizerTest, SegmentStampsSkipTheEndPointAndSegmentsWithoutLength) {
    TraceGrid g;
    TraceRecognizer::StampSegment(g, {1, 1}, {7, 7});
    EXPECT_TRUE(g.IsMarked(1, 1));
    EXPECT_TRUE(g.IsMarked(1, 0)) << "the plus reaches one cell each way";
    EXPECT_TRUE(g.IsMarked(0, 1));
    EXPECT_FALSE(g.IsMarked(7, 7)) << "a segment's end is stamped only as the next one's start";
    EXPECT_FALSE(g.IsMarked(0, 0));

    for (auto [a, b] : {std::pair<eng::Vec2, eng::Vec2>{{3, 3}, {3, 3}}, {{NAN, 2}, {NAN, 9}}}) {
        TraceGrid none;
        TraceRecognizer::StampSegment(none, a, b);
        EXPECT_EQ(none.MarkedCount(), 0);
    }
    // A trace along one world x has no grid position across: it compares as an empty grid.
    TraceRecognizer flat;
    ASSERT_TRUE(Trace(flat, {{0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 0.2f, 0}}));
    EXPECT_EQ(flat.grid().ToRows(), TraceGrid{}.ToRows());
}

TEST(TraceRecognizerTest, ScoresAreSharesOfEqualCellsAboveTheThreshold) {
    eng::Texture2D rune(16, 16), empty(16, 16);
    LowestCells(40).WriteTo(rune);
    EXPECT_FLOAT_EQ(TraceRecognizer::CheckSpellCast(LowestCells(40), &rune, 0.99f), 1.0f) << "a perfect rune";
    const TraceGrid trace = LowestCells(64);  // against an empty rune 64 cells differ: 192 / 256 = 0.75 exactly
    EXPECT_EQ(TraceRecognizer::CheckSpellCast(trace, &empty, 0.75f), -1.0f) << "equal to the threshold is no match";
    EXPECT_FLOAT_EQ(TraceRecognizer::CheckSpellCast(trace, &empty, 0.7499f), 0.75f);
    EXPECT_EQ(TraceRecognizer::CheckSpellCast(trace, nullptr, 0.0f), -1.0f) << "a spell without a rune never matches";
}

TEST(TraceRecognizerTest, TheComparedGridChangesOnlyWhenATraceFinishes) {
    TraceRecognizer r;
    ASSERT_TRUE(Trace(r, kL));
    const TraceGrid l = r.grid();
    const auto own = GridSpell("L", l, 0.9f);
    const std::vector<std::shared_ptr<Spell>> book = {GridSpell("Low", LowestCells(30), 0.1f), own};
    ASSERT_FALSE(r.CompareNext(book));

    // The next trace begins while the last is still being compared: the comparison goes on with the last one.
    r.Begin({2, 2, 0}, kTraceFrame);
    r.Extend({3, 2.5f, 0}, kTraceFrame);
    EXPECT_EQ(r.grid().ToRows(), l.ToRows());
    std::optional<SpellMatch> decided = Decide(r, book);
    ASSERT_TRUE(decided && decided->spell);
    EXPECT_EQ(decided->spell->name, "L");
    EXPECT_EQ(decided->match, 1.0f);

    // A trace too small for a rune is dropped: nothing it drew reaches the grid, and nothing is compared.
    r.Begin({0, 0, 0}, kTraceFrame);
    EXPECT_FALSE(r.Finish({0.01f, 0.01f, 0}, false));
    EXPECT_EQ(r.grid().ToRows(), l.ToRows());
    EXPECT_EQ(r.curSpellCompare(), TraceRecognizer::kCompareDecided);
    EXPECT_FALSE(r.CompareNext(book));
}

TEST(TraceRecognizerTest, OneStepPerSpellThenOneDecision) {
    TraceRecognizer idle;
    EXPECT_FALSE(idle.CompareNext({GridSpell("Any", TraceGrid{}, 0)})) << "nothing traced, nothing decided";
    EXPECT_EQ(idle.curSpellCompare(), TraceRecognizer::kCompareIdle);

    const TraceGrid traced = LowestCells(50);
    const auto match = GridSpell("Match", traced, 0.7f);
    auto runeless = std::make_shared<Spell>();
    runeless->traceMatchThreshold = -5;  // no threshold lets a spell without a rune match
    const std::vector<std::shared_ptr<Spell>> book = {runeless, nullptr, match,
                                                      GridSpell("Far", LowestCells(200), 0.7f)};
    TraceRecognizer r;
    r.StartMatching(traced);
    for (int step = 1; step <= 4; ++step) {
        EXPECT_FALSE(r.CompareNext(book)) << step;
        EXPECT_EQ(r.curSpellCompare(), step) << "an empty slot is a step too";
    }
    ASSERT_NE(r.bestSpellMatch().spell, nullptr);
    EXPECT_EQ(r.bestSpellMatch().spell->name, "Match");
    std::optional<SpellMatch> decided = r.CompareNext(book);
    ASSERT_TRUE(decided && decided->spell);
    EXPECT_EQ(decided->spell->name, "Match");
    EXPECT_EQ(decided->match, 1.0f);
    EXPECT_EQ(r.curSpellCompare(), TraceRecognizer::kCompareDecided);
    EXPECT_EQ(r.bestSpellMatch().spell, nullptr) << "the next trace starts without a candidate";
    EXPECT_EQ(r.bestSpellMatch().match, -1.0f);
    EXPECT_FALSE(r.CompareNext(book)) << "decided once";

    TraceRecognizer empty;
    empty.StartMatching(traced);
    decided = empty.CompareNext({});
    ASSERT_TRUE(decided) << "an empty book decides at the first step";
    EXPECT_EQ(decided->spell, nullptr);
    EXPECT_EQ(decided->match, -1.0f);
}

TEST(TraceRecognizerTest, EachMethodScoresItsOwnFormOfTheTrace) {
    // A caret drawn up and down again; the same spell carries a rune image and stroke templates.
    const std::vector<eng::Vec3> caret = {{0, 0, 0}, {0.25f, 0.5f, 0}, {0.5f, 1, 0}, {0.75f, 0.5f, 0}, {1, 0, 0}};
    auto templates = std::make_shared<RuneStrokes>();
    templates->templates.push_back(*StrokeMatcher::Prepare(StrokeMatcher::Resample({{0, 0}, {0.5f, 1}, {1, 0}}, 64)));
    templates->threshold = 0.9f;
    auto both = GridSpell("Both", LowestCells(16), 0.99f);
    both->traceStrokes = templates;
    auto runeOnly = GridSpell("RuneOnly", LowestCells(16), 0.0f);

    TraceRecognizer strokes;
    strokes.method = TraceRecognizer::Method::Strokes;
    ASSERT_TRUE(Trace(strokes, caret));
    ASSERT_TRUE(strokes.shape().has_value());
    EXPECT_NEAR(strokes.RawScore(*both), 1.0f, 1e-4f);
    EXPECT_EQ(strokes.CheckSpellCast(*both), strokes.RawScore(*both));
    EXPECT_EQ(strokes.RawScore(*runeOnly), -1.0f) << "no templates: the rune image is not the stroke method's";
    EXPECT_EQ(strokes.CheckSpellCast(*runeOnly), -1.0f);

    TraceRecognizer grid;
    ASSERT_TRUE(Trace(grid, caret));
    const float share = static_cast<float>(grid.grid().CountEqual(LowestCells(16))) / 256.0f;
    EXPECT_EQ(grid.RawScore(*both), share) << "the share of equal cells, whatever the threshold";
    EXPECT_LT(share, 0.99f);
    EXPECT_EQ(grid.CheckSpellCast(*both), -1.0f) << "below the rune's threshold";
    EXPECT_EQ(grid.CheckSpellCast(*runeOnly), share);
    auto templatesOnly = std::make_shared<Spell>();
    templatesOnly->traceStrokes = templates;
    EXPECT_EQ(grid.RawScore(*templatesOnly), -1.0f) << "no rune image: the templates are not the grid's";
}

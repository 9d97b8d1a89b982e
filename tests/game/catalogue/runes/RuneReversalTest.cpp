// Runes read from either end: a shape walked backwards, the pairs of runes that would be mistaken for each other
// that way, and the shipped runes, which all read from either end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/catalogue/content/ContentCheck.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/runes/RuneReversal.h"
#include "game/catalogue/runes/StrokeShape.h"

namespace {

using ReversalPoints = std::vector<eng::Vec2>;

ReversalPoints ReversedPoints(ReversalPoints p) {
    std::reverse(p.begin(), p.end());
    return p;
}

RuneStrokes::Shape ShapeOf(const ReversalPoints& p) {
    auto s = StrokeShape::Prepare(p);
    EXPECT_TRUE(s.has_value());
    return s.value_or(RuneStrokes::Shape{});
}

const ReversalPoints kHook{{0, 1}, {0, 0}, {1, 0}, {1, 0.4f}};
const ReversalPoints kZed{{0, 1}, {1, 1}, {0, 0}, {1, 0}};
const ReversalPoints kWave{{0, 0.5f}, {0.25f, 1}, {0.5f, 0.5f}, {0.75f, 0}, {1, 0.5f}};

}  // namespace

TEST(RuneReversalTest, AShapeWalkedBackwardsIsTheShapeOfTheStrokeDrawnTheOtherWay) {
    for (const ReversalPoints& p : {kHook, kZed, kWave}) {
        const RuneStrokes::Shape forward = ShapeOf(p), backward = ShapeOf(ReversedPoints(p));
        EXPECT_LT(StrokeShape::Similarity(forward, backward), 0.9f) << "the order of the points matters";
        EXPECT_NEAR(StrokeShape::ReversedSimilarity(forward, backward), 1.0f, 1e-4f);
        EXPECT_NEAR(StrokeShape::Similarity(StrokeShape::Reversed(forward), backward), 1.0f, 1e-4f);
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
    const std::vector<RuneReversal::Pair> pairs = RuneReversal::Settle({{"hook", &hook}, {"koh", &koh}, {"zed", &zed}});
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
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    EXPECT_TRUE(ContentCheck::ReversedRunePairs(content).empty());
    for (const auto& entry : content.spells) {
        ASSERT_TRUE(entry->spell->traceStrokes) << entry->spell->name;
        EXPECT_TRUE(entry->spell->traceStrokes->eitherEnd) << entry->spell->name;
    }
}

/*
 * Checks how a drawn stroke becomes a score: its points are spaced evenly along the path, prepared
 * into a shape free of place and size, and compared with a rune's templates, where -1 stands for
 * no match. Small helpers build strokes from a few corners and move, stretch or turn them. The
 * tests begin with the separate steps on made-up strokes, go on to the shipped spells, and end
 * with a recognizer fed a trace that stops early. Each test builds its own data, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/tracing/StrokeMatcher.h"
#include "game/combat/tracing/TraceRecognizer.h"

namespace {

using Points = std::vector<eng::Vec2>;

// Both functions receive the original point, so a quarter turn can swap x and y without reading a
// half-changed value. They are plain function pointers, so a lambda passed here cannot capture
// anything.
Points Mapped(const Points& in, float (*fx)(eng::Vec2), float (*fy)(eng::Vec2)) {
    Points out;
    for (eng::Vec2 p : in) out.emplace_back(fx(p), fy(p));
    return out;
}

// Corners joined by evenly spaced points, so every stroke has many points, as a finger leaves them.
Points Dense(const Points& corners, int perSegment = 12) {
    // The first corner is placed once and each segment then adds its points up to and including
    // its end, so no corner is doubled: three corners at 12 a segment make 25 points.
    Points out{corners.front()};
    for (size_t i = 1; i < corners.size(); ++i)
        for (int k = 1; k <= perSegment; ++k)
            out.push_back(corners[i - 1] + (corners[i] - corners[i - 1]) * (static_cast<float>(k) / perSegment));
    return out;
}

// When either stroke has no shape, -2 is returned, which also fails the callers' checks for a
// similarity near 1.
float Sim(const Points& a, const Points& b) {
    auto sa = StrokeMatcher::Prepare(a), sb = StrokeMatcher::Prepare(b);
    EXPECT_TRUE(sa && sb);
    return sa && sb ? StrokeMatcher::Similarity(*sa, *sb) : -2.0f;
}

}  // namespace

TEST(StrokeMatcherTest, ResamplingSpacesPointsEvenlyAlongThePath) {
    // Bunched at the start and sparse at the end: resampling must not follow the finger's speed.
    const Points line{{0, 0}, {0.1f, 0}, {0.2f, 0}, {0.3f, 0}, {3.1f, 0}};
    // The line is 3.1 long and the gaps are expected to be 0.1, which is 31 gaps and so 32 points.
    // A change to kPoints means changing the line's length or the expected gap with it.
    const Points r = StrokeMatcher::Resample(line, StrokeMatcher::kPoints);
    ASSERT_EQ(r.size(), static_cast<size_t>(StrokeMatcher::kPoints));
    EXPECT_EQ(r.front(), line.front());
    EXPECT_EQ(r.back(), line.back());
    for (size_t i = 1; i < r.size(); ++i) EXPECT_NEAR(r[i].x - r[i - 1].x, 0.1f, 1e-4f) << i;

    // Round a corner the points keep their distance along the path, not across it.
    const Points corner = StrokeMatcher::Resample({{0, 0}, {0, 1}, {1, 1}}, 5);
    // The path is 2 long, so five points lie 0.5 apart and the third falls exactly on the corner.
    const Points want{{0, 0}, {0, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(corner[i].x, want[i].x, 1e-5f) << i;
        EXPECT_NEAR(corner[i].y, want[i].y, 1e-5f) << i;
    }
}

TEST(StrokeMatcherTest, PlaceSizeAndStretchDoNotMatterButAThinStrokeKeepsItsAspect) {
    const Points caret = Dense({{0, 0}, {0.5f, 1}, {1, 0}});
    EXPECT_NEAR(Sim(caret, Mapped(
                               caret, [](eng::Vec2 p) { return 300 + 250 * p.x; },
                               [](eng::Vec2 p) { return -40 + 250 * p.y; })),
                1.0f, 1e-5f)
        << "moved and scaled";
    // Here x alone grows, so unlike the case above the proportions change. The score stays at 1
    // because a shape this full is evened out in both directions.
    EXPECT_NEAR(Sim(caret, Mapped(
                               caret, [](eng::Vec2 p) { return 2.5f * p.x; }, [](eng::Vec2 p) { return p.y; })),
                1.0f, 1e-5f)
        << "a wide caret is a caret";

    // A nearly straight stroke with a hand's small wobble: stretched to a square, the wobble would become a zigzag.
    Points wobbly, straight;
    // The wobble is at most 0.03 wide on a height of 1. Together with the caret 2.5 times as wide
    // as high, it brackets the rule: the caret's stretch is ignored, while a stroke this thin must
    // keep its proportions.
    for (int i = 0; i <= 40; ++i) {
        const float y = static_cast<float>(i) / 40.0f;
        wobbly.emplace_back(0.015f * std::sin(static_cast<float>(i)), y);
        straight.emplace_back(0.0f, y);
    }
    EXPECT_GT(Sim(wobbly, straight), 0.99f);
}

TEST(StrokeMatcherTest, StrokesWithoutAShapeNeverMatch) {
    // Comparisons with a NaN come out false, so a simple size check can let one through; the last
    // case requires Prepare to refuse such a stroke.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        Points points;
    } cases[] = {
        {"no point", {}},
        {"one point", {{3, 4}}},
        {"two points", {{0, 0}, {1, 1}}},
        {"a finger that never moved", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"a point that is no number", {{0, 0}, {nan, 1}, {1, 0}}},
    };
    // This rune has a real template, so the -1 below comes from the missing shape and not from an
    // empty rune.
    RuneStrokes any;
    any.templates.push_back(*StrokeMatcher::Prepare(Dense({{0, 0}, {1, 1}, {2, 0}})));
    for (const auto& c : cases) {
        const std::optional<StrokeMatcher::Shape> shape = StrokeMatcher::Prepare(c.points);
        EXPECT_FALSE(shape.has_value()) << c.what;
        EXPECT_EQ(StrokeMatcher::CheckSpellCast(shape, &any), -1.0f) << c.what;
    }
}

TEST(StrokeMatcherTest, TheScoreIsTheBestTemplateStrictlyAboveTheThreshold) {
    const Points caret = Dense({{0, 0}, {0.5f, 1}, {1, 0}});
    const auto shape = StrokeMatcher::Prepare(caret);
    RuneStrokes rune;
    // The vee comes first and the caret second, so a search that stopped at the first template
    // would miss the match.
    rune.templates = {*StrokeMatcher::Prepare(Dense({{0, 1}, {0.5f, 0}, {1, 1}})), *shape};
    rune.threshold = 0.5f;
    EXPECT_NEAR(StrokeMatcher::CheckSpellCast(shape, &rune), 1.0f, 1e-5f) << "the second template is the caret";
    // Taking the threshold from the same calculation makes the two values exactly equal, which a
    // typed number could not promise. The match must lie above it, so this gives -1.
    rune.threshold = StrokeMatcher::BestSimilarity(*shape, rune);
    EXPECT_EQ(StrokeMatcher::CheckSpellCast(shape, &rune), -1.0f) << "a score equal to the threshold is no match";
    EXPECT_EQ(StrokeMatcher::CheckSpellCast(shape, nullptr), -1.0f);
    const RuneStrokes none;
    EXPECT_EQ(StrokeMatcher::CheckSpellCast(shape, &none), -1.0f) << "a rune without templates";
}

// The shipped templates: the caret's own path casts Splash, the caret turned or flipped does not.
TEST(StrokeMatcherTest, ACaretOnItsSideOrUpsideDownIsNoSplash) {
    ContentDatabase content;
    ASSERT_TRUE(content.Load(ContentDatabase::DefaultFolder()));
    std::shared_ptr<SpellData> splash = content.SpellEntry("Splash");
    ASSERT_TRUE(splash && splash->spell->traceStrokes);
    const Points path = splash->spell->tracePath;  // unit square, y up
    ASSERT_GE(path.size(), 3u);
    const Points caret = Dense(path);

    // Picks the best spell across the whole content, not just the player's. Starting at -1 with a
    // strict comparison means that a spell without a match is never chosen, so "" is returned if
    // none matches, and on a tie the earlier entry stays.
    auto chosen = [&](const Points& stroke) -> std::string {
        const auto shape = StrokeMatcher::Prepare(stroke);
        std::string best;
        float bestScore = -1;
        for (const auto& entry : content.spells) {
            const float s = StrokeMatcher::CheckSpellCast(shape, entry->spell->traceStrokes.get());
            if (s > bestScore) {
                bestScore = s;
                best = entry->spell->name;
            }
        }
        return best;
    };
    EXPECT_EQ(chosen(caret), "Splash");
    // The turned strokes leave the unit square, which is harmless because place does not count.
    // Clockwise, for example, takes a tip at (0.5, 1) to (1, -0.5), so the caret points right.
    const struct {
        const char* what;
        Points stroke;
    } turned[] = {
        {"upside down", Mapped(
                            caret, [](eng::Vec2 p) { return p.x; }, [](eng::Vec2 p) { return 1 - p.y; })},
        {"a quarter turn clockwise", Mapped(
                                         caret, [](eng::Vec2 p) { return p.y; }, [](eng::Vec2 p) { return -p.x; })},
        {"a quarter turn anticlockwise", Mapped(
                                             caret, [](eng::Vec2 p) { return -p.y; }, [](eng::Vec2 p) { return p.x; })},
    };
    // Another spell or none at all is accepted here; just Splash is ruled out.
    for (const auto& t : turned) EXPECT_NE(chosen(t.stroke), "Splash") << t.what;
}

// A trace the time limit cut short is the first part of its rune: read against the runes' first parts, it still
// casts, and a trace the finger finished is read whole.
TEST(StrokeMatcherTest, ATraceCutShortByTheTimeLimitReadsAsTheFirstPartOfItsRune) {
    const Points star = Dense({{0.15f, 0}, {0.5f, 1}, {0.85f, 0}, {0, 0.64f}, {1, 0.64f}, {0.15f, 0}});
    RuneStrokes strokes;
    strokes.templates.push_back(*StrokeMatcher::Prepare(star));
    strokes.threshold = 0.9f;
    // Five segments of 12 give 61 points, and 85 percent of them is 51. The cut therefore falls
    // two steps into the last stroke, which is left mostly undrawn.
    const Points firstPart(star.begin(), star.begin() + static_cast<long>(star.size() * 85 / 100));
    const auto cut = StrokeMatcher::Prepare(firstPart);
    ASSERT_TRUE(cut);
    EXPECT_LT(StrokeMatcher::BestSimilarity(*cut, strokes), strokes.threshold) << "whole, the cut star is no star";
    EXPECT_GT(StrokeMatcher::BestPartialSimilarity(*cut, strokes), 0.97f);
    // Drawn from its end and cut, it reads as the first part of the star walked backwards.
    const Points fromEnd(star.rbegin(), star.rbegin() + static_cast<long>(star.size() * 85 / 100));
    EXPECT_GT(StrokeMatcher::BestPartialSimilarity(*StrokeMatcher::Prepare(fromEnd), strokes), 0.97f);
    // The same drawing must now fall short, which shows that its score above came from walking the
    // template backwards.
    strokes.eitherEnd = false;
    EXPECT_LT(StrokeMatcher::BestPartialSimilarity(*StrokeMatcher::Prepare(fromEnd), strokes), 0.9f);
    // A straight line is the first part of no rune here.
    EXPECT_LT(StrokeMatcher::BestPartialSimilarity(*StrokeMatcher::Prepare(Dense({{0, 0}, {1, 1}})), strokes), 0.9f);

    auto spell = std::make_shared<Spell>();
    spell->name = "Star";
    // The copy is taken after eitherEnd was cleared, so the recognizer below reads this rune from
    // its start alone. The trace fed to it is drawn that way round.
    spell->traceStrokes = std::make_shared<RuneStrokes>(strokes);
    // Both rounds feed the same points; the flag given to Finish is the one difference, so it
    // alone decides between reading against first parts and reading against the whole rune.
    for (bool timedOut : {false, true}) {
        TraceRecognizer r;
        r.method = TraceRecognizer::Method::Strokes;
        r.Begin({firstPart.front().x, firstPart.front().y, 0}, 0.01f);
        for (size_t i = 1; i + 1 < firstPart.size(); ++i) r.Extend({firstPart[i].x, firstPart[i].y, 0}, 0.01f);
        ASSERT_TRUE(r.Finish({firstPart.back().x, firstPart.back().y, 0}, timedOut));
        const float score = r.CheckSpellCast(*spell);
        if (timedOut)
            EXPECT_GT(score, 0.9f) << "cut by the time limit";
        else
            EXPECT_EQ(score, -1.0f) << "lifted there by the finger";
    }
}

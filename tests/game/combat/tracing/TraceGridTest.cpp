/*
 * Checks a 16 by 16 grid of marked cells against the textures it is read from and written to. One
 * test turns pairs of random textures into grids and requires their count of equal cells to agree
 * with a plain loop over the alphas. The others pin single cases by hand: NaN and negative zero,
 * textures of another size, the text form and its refusals, and the write back into a texture. Row
 * 0 is the bottom row in grids and textures, while the text form lists the top row first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Random.h"
#include "engine/Texture2D.h"
#include "game/combat/tracing/TraceGrid.h"

namespace {

// The rule the compact grid must reproduce: cells whose alphas compare equal, read cell by cell.
int CellByCell(const eng::Texture2D& a, const eng::Texture2D& b) {
    int count = 0;
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            if (a.GetPixel(c, r).a == b.GetPixel(c, r).a) ++count;
    return count;
}

// Mostly 0 and 1, with the odd values bad content can hold: fractions, overshoot, negative zero, NaN.
eng::Texture2D RandomTexture(eng::Random& random, int exoticPercent) {
    // The bound 6 in the draw below is this table's length, so the two must change together.
    static const float kOdd[] = {0.5f, 2.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f};
    eng::Texture2D t(16, 16);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            float a = random.Range(0, 2) == 0 ? 0.0f : 1.0f;
            // Rolled for each cell: at 0 percent no roll passes and the texture holds plain 0 and
            // 1, at 40 about two cells in five take an odd value.
            if (random.Range(0, 100) < exoticPercent) a = kOdd[random.Range(0, 6)];
            t.SetPixel(c, r, eng::Color(0.3f, 0.2f, 0.1f, a));
        }
    return t;
}

}  // namespace

TEST(TraceGridTest, CountEqualMatchesTheCellByCellComparison) {
    // The fixed seed repeats the same textures on each run, so the exotic and trial numbers of a
    // failure lead back to the same pair.
    eng::Random random(7);
    for (int exotic : {0, 3, 40}) {
        for (int trial = 0; trial < 300; ++trial) {
            eng::Texture2D a = RandomTexture(random, exotic);
            // Independent textures agree in only about half their cells, so every fifth pair is
            // one texture twice, to reach the high counts. Where it holds NaN, even such a pair
            // stays below 256.
            eng::Texture2D b = trial % 5 == 0 ? a : RandomTexture(random, exotic);
            TraceGrid ga = TraceGrid::FromTexture(a), gb = TraceGrid::FromTexture(b);
            ASSERT_EQ(ga.CountEqual(gb), CellByCell(a, b)) << "exotic " << exotic << " trial " << trial;
            ASSERT_EQ(gb.CountEqual(ga), CellByCell(b, a));
        }
    }
}

TEST(TraceGridTest, NaNNeverEqualsAndNegativeZeroEqualsZero) {
    eng::Texture2D a(16, 16), b(16, 16);
    a.SetPixel(3, 4, eng::Color(0, 0, 0, std::numeric_limits<float>::quiet_NaN()));
    b.SetPixel(3, 4, eng::Color(0, 0, 0, std::numeric_limits<float>::quiet_NaN()));
    a.SetPixel(5, 5, eng::Color(0, 0, 0, -0.0f));
    EXPECT_EQ(TraceGrid::FromTexture(a).CountEqual(TraceGrid::FromTexture(b)), 255);
}

TEST(TraceGridTest, OtherSizedTexturesReadClampedAtTheEdges) {
    eng::Texture2D small(4, 4);
    small.SetPixel(3, 0, eng::Color(0, 0, 0, 1));  // clamping repeats it along the right of the bottom row
    eng::Texture2D wide(16, 16);
    // Only row 0 is marked: columns 4 to 15 clamp to column 3, while the rows above clamp to rows
    // 1 to 3, which are blank.
    for (int c = 3; c < 16; ++c) wide.SetPixel(c, 0, eng::Color(0, 0, 0, 1));
    EXPECT_EQ(TraceGrid::FromTexture(small).CountEqual(TraceGrid::FromTexture(wide)), 256);
    EXPECT_EQ(CellByCell(small, wide), 256);
    eng::Texture2D none;
    EXPECT_EQ(TraceGrid::FromTexture(none).MarkedCount(), 0);
}

TEST(TraceGridTest, RowsAreTopFirstAndRoundTrip) {
    TraceGrid g;
    g.Mark(0, 15);  // top-left
    g.Mark(15, 0);  // bottom-right
    std::vector<std::string> rows = g.ToRows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.front(), "#...............");
    EXPECT_EQ(rows.back(), "...............#");
    TraceGrid back;
    ASSERT_TRUE(TraceGrid::FromRows(rows, back));
    EXPECT_EQ(back, g);

    std::vector<std::string> bad = rows;
    bad[3] = "..x.............";
    EXPECT_FALSE(TraceGrid::FromRows(bad, back));
    // Start again from the good rows, so that the missing row is the only reason to refuse.
    bad = rows;
    bad.pop_back();
    EXPECT_FALSE(TraceGrid::FromRows(bad, back));
    EXPECT_EQ(back, g);  // a refused form leaves the grid as it was
}

TEST(TraceGridTest, WritesTheAlphaOfEachCellIntoATexture) {
    TraceGrid g;
    g.Mark(2, 9);
    g.Mark(16, 2);  // outside: ignored
    eng::Texture2D t(16, 16);
    // Every alpha starts at 1, so the unmarked cells checked below must have been overwritten with
    // 0, not just left alone.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) t.SetPixel(c, r, eng::Color(1, 1, 1, 1));
    g.WriteTo(t);
    EXPECT_EQ(t.GetPixel(2, 9), eng::Color(0, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(3, 9), eng::Color(0, 0, 0, 0));
    // Column 16 of row 2 would be cell (0, 3) if it ran on into the next row, and the count would
    // be 2.
    EXPECT_EQ(g.MarkedCount(), 1);
    EXPECT_EQ(TraceGrid::FromTexture(t), g);
}

/*
 * Checks that the seeded generator repeats its draws exactly, keeps to its range rules and can be
 * fed forced values. Where two generators share a seed, both must make the same calls in the same
 * order, since a single extra draw on one side would shift everything after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/Random.h"

namespace {

// Over the widest integer range a draw is the generator's raw 32-bit output shifted by INT_MIN.
uint32_t Raw(eng::Random& r) {
    // The subtraction needs 64 bits: a draw of 0 gives 2147483648, which already no longer fits in
    // an int.
    return static_cast<uint32_t>(static_cast<int64_t>(r.Range(INT_MIN, INT_MAX)) - INT_MIN);
}

TEST(Random, IsTheStandardPcg32StreamSoReplaysMatchOnEveryPlatform) {
    // Reference PCG32 (XSH RR, 64-bit state) outputs for initial state and sequence both 42.
    eng::Random r(42);
    const uint32_t want[] = {1085446021u, 176895750u, 789123591u, 1684778745u, 4229066268u};
    for (uint32_t w : want) EXPECT_EQ(w, Raw(r));
}

TEST(Random, SameSeedSameDrawsAndReseedingRestarts) {
    eng::Random a(7), b(7), c(8);
    std::vector<float> fa, fb, fc;
    for (int i = 0; i < 20; ++i) {
        fa.push_back(a.Range(0.0f, 1.0f) + static_cast<float>(a.Range(0, 1000)));
        fb.push_back(b.Range(0.0f, 1.0f) + static_cast<float>(b.Range(0, 1000)));
        fc.push_back(c.Range(0.0f, 1.0f) + static_cast<float>(c.Range(0, 1000)));
    }
    EXPECT_EQ(fa, fb);
    EXPECT_NE(fa, fc);
    a.Seed(7);
    // Forty draws have gone by, so meeting the first sum again shows that Seed puts the stream
    // back to its start.
    EXPECT_EQ(fa[0], a.Range(0.0f, 1.0f) + static_cast<float>(a.Range(0, 1000)));
}

TEST(Random, IntegersComeFromTheHalfOpenRangeAndFloatsFromTheClosedOne) {
    eng::Random r(3);
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 4000; ++i) {
        int v = r.Range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 2);
        ++seen[static_cast<size_t>(v + 2)];
    }
    // 4000 draws over four values make about 1000 each, and 800 leaves room for chance. With a
    // fixed seed the counts are the same on each run.
    for (int count : seen) EXPECT_GT(count, 800) << "each of -2..1 drawn about a quarter of the time";
    for (int i = 0; i < 4000; ++i) {
        float f = r.Range(0.5f, 0.75f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 0.75f);
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(5, r.Range(5, 5)) << "an empty range answers its start";
    // A reversed range is treated like an empty one and also answers its first argument.
    EXPECT_EQ(5, r.Range(5, 1));
    EXPECT_EQ(0.25f, r.Range(0.25f, 0.25f));
}

TEST(Random, ForcedDrawsComeFirstInOrderAndLeaveTheStreamUntouched) {
    eng::Random plain(11), forced(11);
    forced.ForceInt(10);
    forced.ForceInt(99);  // forced values are given as they are, even outside the asked range
    forced.ForceFloat(0.5f);
    EXPECT_EQ(3u, forced.PendingForced());
    EXPECT_EQ(10, forced.Range(0, 100));
    EXPECT_EQ(0.5f, forced.Range(0.0f, 1.0f)) << "float and integer queues are separate";
    EXPECT_EQ(99, forced.Range(0, 4));
    EXPECT_EQ(0u, forced.PendingForced());
    // The plain generator has drawn nothing so far, so equal values here mean that the three
    // forced draws did not advance the other stream.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(plain.Range(0, 1000), forced.Range(0, 1000));
    EXPECT_EQ(plain.Range(0.0f, 1.0f), forced.Range(0.0f, 1.0f));

    // One value in each queue, so ClearForced has to empty both.
    forced.ForceInt(1);
    forced.ForceFloat(1);
    forced.ClearForced();
    EXPECT_EQ(0u, forced.PendingForced());
    EXPECT_EQ(plain.Range(0, 1000), forced.Range(0, 1000));
}

}  // namespace

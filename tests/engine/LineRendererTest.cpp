/*
 * Covers a line's point list and the simplification that thins it. Fixed cases pin the exact
 * result at and around the tolerance, while a long random stroke checks the general promise that a
 * dropped point lies within the tolerance of the segment replacing it. The remaining tests treat
 * the renderer as a component, checking tolerant indexing and that an instantiated copy does not
 * write back to its template.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace {

using eng::LineRenderer;
using eng::Vec3;
using Points = std::vector<Vec3>;

// Projects p onto the line through a and b and clamps the result to the segment. For p at x = 12
// and a segment from 0 to 10, t is 1.2, clamped to 1, so the distance is 2 and not 0. When a
// equals b the division is skipped and the distance is taken to that point.
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    float t = len2 > 0 ? std::fmax(0.0f, std::fmin(1.0f, Vec3::Dot(p - a, ab) / len2)) : 0.0f;
    return Vec3::Distance(p, a + ab * t);
}

TEST(LineRenderer, SimplifyKeepsCornersAboveTheToleranceAndDropsTheRest) {
    struct Case {
        const char* what;
        Points in;
        float tolerance;
        Points want;
    };
    // A point must lie farther than the tolerance to stay: the corner (1, 1, 0) is 1 away from its
    // base, so it survives 0.5 but not 1.0. In the nested case (2, -0.3) is about 1.63 from the
    // line between the ends, the farthest of all. Splitting there leaves (3, 5) about 2.39 away,
    // and splitting again leaves (7, 9) about 1.11 away, while (6, 8.1) at about 0.92 is dropped.
    const Case cases[] = {
        {"straight run", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0.0f, {{0, 0, 0}, {3, 0, 0}}},
        {"a corner kept", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0.5f, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}},
        {"a corner within tolerance", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 1.5f, {{0, 0, 0}, {2, 0, 0}}},
        {"exactly at the tolerance is dropped", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 1.0f, {{0, 0, 0}, {2, 0, 0}}},
        {"depth counts", {{0, 0, 0}, {1, 0, 0.5f}, {2, 0, 0}}, 0.25f, {{0, 0, 0}, {1, 0, 0.5f}, {2, 0, 0}}},
        // The turning point lies on the line through the ends but 2 beyond the segment.
        {"overshoot and back", {{0, 0, 0}, {12, 0, 0}, {10, 0, 0}}, 1.0f, {{0, 0, 0}, {12, 0, 0}, {10, 0, 0}}},
        // A closed stroke: the ends meet, so distances are taken to that single point.
        {"closed square",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
         1.0f,
         {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
        {"nested corners",
         {{0, 0, 0},
          {1, 0.1f, 0},
          {2, -0.3f, 0},
          {3, 5, 0},
          {4, 6, 0},
          {5, 7, 0},
          {6, 8.1f, 0},
          {7, 9, 0},
          {8, 9, 0},
          {9, 9, 0}},
         1.0f,
         {{0, 0, 0}, {2, -0.3f, 0}, {3, 5, 0}, {7, 9, 0}, {9, 9, 0}}},
        {"two points stay", {{0, 0, 0}, {0, 0, 0}}, 5.0f, {{0, 0, 0}, {0, 0, 0}}},
        {"one point stays", {{4, 4, 4}}, 5.0f, {{4, 4, 4}}},
        {"no points", {}, 5.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, LineRenderer::SimplifyPoints(c.in, c.tolerance));
    }
}

TEST(LineRenderer, NoDroppedPointOfAWobblyStrokeLiesFartherThanTheTolerance) {
    // The fixed seed makes the stroke repeatable, so a failure can be reproduced.
    eng::Random r(5);
    Points stroke;
    Vec3 p{};
    for (int i = 0; i < 400; ++i) {
        // The x and y ranges lean slightly to the positive side, so the stroke drifts onwards
        // while it wobbles.
        p += Vec3{r.Range(-0.01f, 0.012f), r.Range(-0.01f, 0.012f), r.Range(-0.001f, 0.001f)};
        stroke.push_back(p);
    }
    const float tolerance = 0.0018f;
    Points kept = LineRenderer::SimplifyPoints(stroke, tolerance);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_LT(kept.size(), stroke.size());
    EXPECT_EQ(stroke.front(), kept.front());
    EXPECT_EQ(stroke.back(), kept.back());
    // Walk the stroke: kept points appear in order, and each dropped one is near its spanning segment.
    size_t k = 0;
    // Here k is the index of the next kept point, so kept[k - 1] and kept[k] are the ends of the
    // segment that replaced the dropped points between them.
    for (size_t i = 0; i < stroke.size(); ++i) {
        if (k < kept.size() && stroke[i] == kept[k]) {
            ++k;
            continue;
        }
        // A dropped point before the first kept one or after the last would have no segment; these
        // two checks also keep the indexing below in range.
        ASSERT_GT(k, 0u);
        ASSERT_LT(k, kept.size());
        EXPECT_LE(SegmentDistance(stroke[i], kept[k - 1], kept[k]), tolerance) << "point " << i;
    }
    EXPECT_EQ(kept.size(), k) << "every kept point is one of the stroke's, in order";
}

TEST(LineRenderer, PositionsCanBeSetGrownAndShrunk) {
    eng::World world;
    auto& line = world.CreateObject("trace")->AddComponent<LineRenderer>();
    EXPECT_EQ(0, line.positionCount());
    line.SetPositions({{1, 1, 1}});
    line.AddPosition({2, 2, 2});
    line.SetPositionCount(4);
    EXPECT_EQ(4, line.positionCount());
    EXPECT_EQ(Vec3(2, 2, 2), line.GetPosition(1));
    // Growing fills the new places with zero points and leaves the earlier ones alone.
    EXPECT_EQ(Vec3(0, 0, 0), line.GetPosition(3));
    line.SetPosition(3, {3, 0, 0});
    // Writes outside 0 to 3 must change nothing and must not grow the list; reading outside it
    // answers a zero point.
    line.SetPosition(9, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(Vec3(3, 0, 0), line.GetPositions().back());
    EXPECT_EQ(Vec3(0, 0, 0), line.GetPosition(-1));
    line.SetPositionCount(1);
    EXPECT_EQ(Points{Vec3(1, 1, 1)}, line.GetPositions());
    // A negative count acts as zero.
    line.SetPositionCount(-2);
    EXPECT_EQ(0, line.positionCount());

    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    line.Simplify(0.01f);
    EXPECT_EQ(2, line.positionCount());
}

TEST(LineRenderer, CopiesOwnTheirMaterialAndPoints) {
    eng::World world;
    eng::GameObject* tmpl = world.CreateTemplate("trace");
    auto& line = tmpl->AddComponent<LineRenderer>();
    line.material.SetColor("_EmissionColor", {1, 1, 1, 1});
    line.SetPositions({{1, 2, 3}});
    auto* copy = world.Instantiate(*tmpl)->GetComponent<LineRenderer>();
    copy->material.SetColor("_EmissionColor", {2, 0, 0, 2});
    // The copy starts with the template's one point, so it ends with two while the template stays
    // at one.
    copy->AddPosition({4, 5, 6});
    EXPECT_EQ(eng::Color(1, 1, 1, 1), line.material.GetColor("_EmissionColor"));
    EXPECT_EQ(1, line.positionCount());
    EXPECT_EQ(2, copy->positionCount());
}

}  // namespace

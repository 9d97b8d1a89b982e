/*
 * Gives bounds-checked access to a line's points and does the thinning behind Simplify. The
 * thinning marks the points to keep in a flag array, then copies the marked ones out in order,
 * leaving its input untouched.
 */
#include "engine/LineRenderer.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {
float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // When both ends coincide, as in a closed stroke, the division below would be by zero, so the
    // distance to that one point is used.
    if (len2 <= 0) return Vec3::Distance(p, a);
    float t = Clamp01(Vec3::Dot(p - a, ab) / len2);
    return Vec3::Distance(p, a + ab * t);
}
}  // namespace

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(count, 0))); }

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 point) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<size_t>(index)] = point;
}

std::vector<Vec3> LineRenderer::SimplifyPoints(const std::vector<Vec3>& points, float tolerance) {
    const size_t n = points.size();
    if (n < 3) return points;
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    // An explicit stack instead of recursion: a long stroke must not run out of call depth.
    std::vector<std::pair<size_t, size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        auto [first, last] = spans.back();
        spans.pop_back();
        float farthest = -1;
        size_t index = first;
        for (size_t i = first + 1; i < last; ++i) {
            float d = DistanceToSegment(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                index = i;
            }
        }
        // For (0,0,0), (1,1,0), (2,0,0) the middle lies 1 away: tolerance 0.5 keeps it and splits
        // the span there, tolerance 1 drops it.
        if (index == first || !(farthest > tolerance)) continue;
        keep[index] = true;
        spans.push_back({index, last});
        spans.push_back({first, index});
    }
    std::vector<Vec3> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(points[i]);
    return out;
}

}  // namespace eng

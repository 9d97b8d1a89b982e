/*
 * Puts strokes into a form where they can be compared number by number. Prepare spaces the points
 * evenly, centres and scales them, then divides by the vector's length, which takes out position,
 * size and drawing speed. The similarity functions rely on that unit length, since their plain dot
 * product is a cosine just for such vectors. Turned works on raw points instead, so a turn has to
 * come before Prepare.
 */
#include "game/catalogue/runes/StrokeShape.h"

#include <algorithm>
#include <cmath>

namespace {

double PathLength(const std::vector<eng::Vec2>& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
}

}  // namespace

std::vector<eng::Vec2> StrokeShape::Resample(const std::vector<eng::Vec2>& points, int count) {
    std::vector<eng::Vec2> out;
    if (points.empty() || count < 2) return out;
    out.reserve(static_cast<size_t>(count));
    // There is one gap fewer than points: 32 points on a path of length 62 lie 2 apart.
    const double step = PathLength(points) / (count - 1);
    out.push_back(points.front());
    double carried = 0;  // path length walked since the last point put out
    eng::Vec2 prev = points.front();
    // The loop stops one point early to keep the last place for the stroke's end. `i` moves on
    // only when a segment is used up, so a long segment can give several points.
    for (size_t i = 1; i < points.size() && static_cast<int>(out.size()) < count - 1;) {
        const eng::Vec2 next = points[i];
        const double d = std::hypot(next.x - prev.x, next.y - prev.y);
        // Repeated points have d = 0 and are passed over, which also keeps the division below from
        // dividing by zero.
        if (d > 0 && carried + d >= step) {
            // The share of the segment still to walk: with step 2, 0.5 carried and d = 3, the new
            // point lies halfway along.
            const double f = (step - carried) / d;
            const eng::Vec2 q(static_cast<float>(prev.x + f * (next.x - prev.x)),
                              static_cast<float>(prev.y + f * (next.y - prev.y)));
            out.push_back(q);
            prev = q;  // the rest of this segment is walked from the new point
            carried = 0;
        } else {
            carried += d;
            prev = next;
            ++i;
        }
    }
    // Rounding may leave the last step short; the stroke's end is always its last point.
    while (static_cast<int>(out.size()) < count) out.push_back(points.back());
    return out;
}

std::optional<StrokeShape::Shape> StrokeShape::Prepare(const std::vector<eng::Vec2>& points) {
    // Written as a negated comparison so that a NaN length is refused too.
    if (points.size() < kMinPoints || !(PathLength(points) > 0)) return std::nullopt;
    const std::vector<eng::Vec2> r = Resample(points, kPoints);
    float minX = r[0].x, maxX = r[0].x, minY = r[0].y, maxY = r[0].y;
    for (const eng::Vec2& p : r) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // `wide` sets the least divisor for both sides: a 100 by 50 stroke is divided by 100 and 50, a
    // 100 by 10 one by 100 and 30.
    const float w = maxX - minX, h = maxY - minY, wide = std::max(w, h);
    if (!(wide > 0) || !std::isfinite(wide)) return std::nullopt;
    // Each side is stretched to the wide one, but a narrow side no further than kThinRatio of it: a thin stroke
    // keeps its aspect ratio, and a stroke just wider than the limit is scaled almost as one just narrower.
    const double sx = 1.0 / std::max(w, kThinRatio * wide), sy = 1.0 / std::max(h, kThinRatio * wide);
    // The centre is the mean of the resampled points, not the middle of the box, so it does not
    // depend on how densely the hand's points were recorded.
    double cx = 0, cy = 0;
    for (const eng::Vec2& p : r) {
        cx += p.x;
        cy += p.y;
    }
    cx /= kPoints;
    cy /= kPoints;
    Shape s{};
    double norm = 0;
    for (int i = 0; i < kPoints; ++i) {
        const double x = (r[static_cast<size_t>(i)].x - cx) * sx, y = (r[static_cast<size_t>(i)].y - cy) * sy;
        s[static_cast<size_t>(2 * i)] = static_cast<float>(x);
        s[static_cast<size_t>(2 * i + 1)] = static_cast<float>(y);
        norm += x * x + y * y;
    }
    norm = std::sqrt(norm);
    if (!(norm > 0) || !std::isfinite(norm)) return std::nullopt;
    for (float& v : s) v = static_cast<float>(v / norm);
    return s;
}

float StrokeShape::Similarity(const Shape& a, const Shape& b) {
    float dot = 0;
    for (size_t i = 0; i < a.size(); ++i) dot += a[i] * b[i];
    // Rounding can push the sum slightly past 1, hence the clamp.
    return std::clamp(dot, -1.0f, 1.0f);
}

float StrokeShape::ReversedSimilarity(const Shape& a, const Shape& b) {
    float dot = 0;
    // Whole points are walked backwards with x and y kept in order, so a's first point meets b's
    // last. After the final step `j` wraps below zero, but the loop ends before it is used.
    for (size_t i = 0, j = a.size() - 2; i < a.size(); i += 2, j -= 2) dot += a[i] * b[j] + a[i + 1] * b[j + 1];
    return std::clamp(dot, -1.0f, 1.0f);
}

StrokeShape::Shape StrokeShape::Reversed(const Shape& s) {
    Shape r{};
    for (size_t i = 0, j = s.size() - 2; i < s.size(); i += 2, j -= 2) {
        r[i] = s[j];
        r[i + 1] = s[j + 1];
    }
    return r;
}

std::vector<eng::Vec2> StrokeShape::Turned(const std::vector<eng::Vec2>& points, float degrees) {
    std::vector<eng::Vec2> out;
    if (points.empty()) return out;
    // The first point is the pivot and stays put; at 90 degrees a point one unit to its right ends
    // one unit above it.
    const double a = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    const eng::Vec2 o = points.front();
    out.reserve(points.size());
    for (const eng::Vec2& p : points) {
        const double x = p.x - o.x, y = p.y - o.y;
        out.emplace_back(static_cast<float>(o.x + x * c - y * s), static_cast<float>(o.y + x * s + y * c));
    }
    return out;
}

/*
 * Compares a prepared trace with a rune's stroke templates, leaving the shape arithmetic to
 * StrokeShape. Points go through Prepare first, since the scoring methods take only normalised
 * shapes. BestSimilarity then takes the highest cosine over the templates, and CheckSpellCast
 * applies the rune's threshold to it. BestPartialSimilarity compares the trace with cut-down
 * templates instead and applies no threshold.
 */
#include "game/combat/tracing/StrokeMatcher.h"

#include <algorithm>
#include <cmath>

std::vector<eng::Vec2> StrokeMatcher::Resample(const std::vector<eng::Vec2>& points, int count) {
    return StrokeShape::Resample(points, count);
}

std::optional<StrokeMatcher::Shape> StrokeMatcher::Prepare(const std::vector<eng::Vec2>& points) {
    return StrokeShape::Prepare(points);
}

std::optional<StrokeMatcher::Shape> StrokeMatcher::Prepare(const std::vector<eng::Vec3>& points) {
    std::vector<eng::Vec2> flat;
    flat.reserve(points.size());
    for (const eng::Vec3& p : points) flat.emplace_back(p.x, p.y);
    return Prepare(flat);
}

float StrokeMatcher::Similarity(const Shape& a, const Shape& b) { return StrokeShape::Similarity(a, b); }

float StrokeMatcher::BestSimilarity(const Shape& trace, const RuneStrokes& strokes) {
    float best = -1.0f;
    for (const Shape& t : strokes.templates) {
        best = std::max(best, StrokeShape::Similarity(trace, t));
        if (strokes.eitherEnd) best = std::max(best, StrokeShape::ReversedSimilarity(trace, t));
    }
    return best;
}

float StrokeMatcher::CheckSpellCast(const std::optional<Shape>& trace, const RuneStrokes* strokes) {
    if (!trace || !strokes || strokes->templates.empty()) return -1.0f;
    const float score = BestSimilarity(*trace, *strokes);
    // Strict: a score equal to the threshold does not match.
    return strokes->threshold < score ? score : -1.0f;
}

float StrokeMatcher::BestPartialSimilarity(const Shape& trace, const RuneStrokes& strokes) {
    float best = -1.0f;
    std::vector<eng::Vec2> part;
    for (const Shape& whole : strokes.templates)
        for (int direction = 0; direction < (strokes.eitherEnd ? 2 : 1); ++direction) {
            // Reversed before the cut, so the part kept is the beginning of a stroke drawn from
            // the other end.
            const Shape t = direction ? StrokeShape::Reversed(whole) : whole;
            for (float share : kPartialShares) {
                // A share of the steps plus one gives the points: 0.75 of 32 steps would be 24
                // steps, so 25 points. A stroke needs at least two.
                const int points = std::max(2, static_cast<int>(std::lround(share * (kPoints - 1))) + 1);
                part.clear();
                for (int i = 0; i < points; ++i)
                    part.emplace_back(t[static_cast<size_t>(2 * i)], t[static_cast<size_t>(2 * i + 1)]);
                // The cut part has its own centroid and size, so it is normalised anew before
                // comparing; a part that yields no shape is skipped.
                if (const std::optional<Shape> s = Prepare(part)) best = std::max(best, Similarity(trace, *s));
            }
        }
    return best;
}

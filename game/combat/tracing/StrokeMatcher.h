// Scores a finished trace as a stroke: its points resampled by path length, centred on their centroid, scaled, and
// compared with a rune's stroke templates by the cosine of the point vectors. No rotation is searched: on a fixed
// portrait screen a rune's orientation is part of the rune, so a caret turned on its side is no caret.
#pragma once

#include <optional>
#include <vector>

#include "engine/Math.h"
#include "game/catalogue/runes/RuneStrokes.h"
#include "game/catalogue/runes/StrokeShape.h"

class StrokeMatcher {
public:
    using Shape = RuneStrokes::Shape;
    static constexpr int kPoints = RuneStrokes::kPoints;
    static constexpr float kThinRatio = StrokeShape::kThinRatio;
    static constexpr size_t kMinPoints = StrokeShape::kMinPoints;

    // A trace put into the templates' normalised form (StrokeShape's, which the catalogue stores them in): any
    // units, x right and y up; nothing when it has fewer than kMinPoints points or no length.
    static std::optional<Shape> Prepare(const std::vector<eng::Vec2>& points);
    static std::optional<Shape> Prepare(const std::vector<eng::Vec3>& points);  // world points: x and y are used

    // Cosine of two normalised shapes, from -1 to 1 (1: the same stroke).
    static float Similarity(const Shape& a, const Shape& b);
    // The best similarity of the trace with any of the templates; -1 when there are none.
    static float BestSimilarity(const Shape& trace, const RuneStrokes& strokes);
    // For a trace the time limit cut short: the best similarity with the first part of any template (from either
    // end where the rune allows), the part being kPartialShares of its length; -1 when there are none.
    static float BestPartialSimilarity(const Shape& trace, const RuneStrokes& strokes);
    static constexpr float kPartialShares[] = {0.75f, 0.85f, 0.95f};

    // The trace's score against a rune's strokes if it exceeds the rune's threshold, else -1. A trace without a
    // shape, or a rune without templates, never matches.
    static float CheckSpellCast(const std::optional<Shape>& trace, const RuneStrokes* strokes);

    // StrokeShape's resampling: points at even steps along the path, first and last included.
    static std::vector<eng::Vec2> Resample(const std::vector<eng::Vec2>& points, int count);
};

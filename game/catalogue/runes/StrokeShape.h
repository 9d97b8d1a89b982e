// The normalised form rune strokes are kept and compared in: the points resampled by path length, centred on their
// centroid and scaled, as one vector of unit length. Templates are stored in it and traces are put into it.
#pragma once

#include <optional>
#include <vector>

#include "engine/Math.h"
#include "game/catalogue/runes/RuneStrokes.h"

class StrokeShape {
public:
    using Shape = RuneStrokes::Shape;
    static constexpr int kPoints = RuneStrokes::kPoints;
    // A stroke whose narrow side is below this share of its wide side is a thin one (a bracket seen edge-on, a
    // stroke that is nearly a line) and keeps its aspect ratio; stretching it to a square would magnify the wobble
    // of the hand across it.
    static constexpr float kThinRatio = 0.3f;
    // Fewer points than this are no rune whatever their positions.
    static constexpr size_t kMinPoints = 3;

    // The normalised shape of a stroke (any units, x right and y up), or nothing when it has fewer than kMinPoints
    // points or no length.
    static std::optional<Shape> Prepare(const std::vector<eng::Vec2>& points);
    // Points at even steps along the path, first and last included (`count` of them, at least 2).
    static std::vector<eng::Vec2> Resample(const std::vector<eng::Vec2>& points, int count);

    // Cosine of two normalised shapes, from -1 to 1 (1: the same stroke).
    static float Similarity(const Shape& a, const Shape& b);
    // Cosine of `a` with `b` walked from its last point to its first. Centring, scaling and length do not depend
    // on the drawing order, so this is the similarity with the normalised form of b drawn the other way.
    static float ReversedSimilarity(const Shape& a, const Shape& b);
    static Shape Reversed(const Shape& s);
    // The points turned by `degrees` anticlockwise about their first point (x right, y up).
    static std::vector<eng::Vec2> Turned(const std::vector<eng::Vec2>& points, float degrees);
};

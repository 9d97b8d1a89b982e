/*
 * Gathers the finger's points into a trace and finds the spell in the book that it matches best.
 * Begin, Extend and Finish collect the points; Finish then prepares the stroke shape and the 16 x
 * 16 grid and sets the comparison to the first slot. CompareNext scores one slot per call and
 * gives its decision on the call after the last slot. `method` picks whether the shape or the grid
 * is scored, while `nearest_` keeps the closest rune even when no threshold was passed.
 */
#include "game/combat/tracing/TraceRecognizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/LineRenderer.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/runes/StrokeShape.h"
#include "game/combat/tracing/RuneAttuner.h"

namespace {

// A finished trace is stretched over the grid's cells 1 to 15 on each axis, leaving a rim for the stamps.
constexpr int kLastCell = TraceGrid::kSide - 1;
constexpr float kGridFirst = 1.0f;
// 15 - 1 = 14 cells: the low edge of a trace lands on 1, its middle on 8 and its high edge on 15.
constexpr float kGridSpan = static_cast<float>(kLastCell) - kGridFirst;

}  // namespace

void TraceRecognizer::TraceBounds::Widen(eng::Vec3 p) {
    maxX = std::max(maxX, p.x);
    minX = std::min(minX, p.x);
    maxY = std::max(maxY, p.y);
    minY = std::min(minY, p.y);
}

// ---------------------------------------------------------------- the finger

void TraceRecognizer::Begin(eng::Vec3 p, float dt) {
    points_.clear();
    points_.push_back(p);
    bounds_ = TraceBounds::At(p);
    inProgress_ = true;
    timer_ = dt;
}

void TraceRecognizer::Extend(eng::Vec3 p, float dt) {
    points_.push_back(p);
    bounds_.Widen(p);
    timer_ += dt;
}

bool TraceRecognizer::Finish(eng::Vec3 p, bool timedOut) {
    points_.push_back(p);
    bounds_.Widen(p);
    inProgress_ = false;
    const float dx = bounds_.maxX - bounds_.minX, dy = bounds_.maxY - bounds_.minY;
    // A refused trace leaves the shape, the grid and the comparison's position as they were; only
    // the points, the bounds and the progress flag have changed.
    if (std::sqrt(dx * dx + dy * dy) < kMinTraceDiagonal) return false;
    timedOut_ = timedOut;
    // The stroke is read from every point the finger gave; the grid only needs the simplified line.
    shape_ = method == Method::Strokes ? StrokeMatcher::Prepare(points_) : std::nullopt;
    // Cleared first, so that a lean taken out of an earlier trace is not read with this one.
    upright_.reset();
    // The slant is how far the hand leans, so turning by its negative sets the trace upright: a
    // lean of 10 degrees is turned by -10.
    if (const float slant = shape_ && attunement ? attunement->Slant() : 0.0f; slant != 0.0f) {
        std::vector<eng::Vec2> flat;
        flat.reserve(points_.size());
        for (const eng::Vec3& q : points_) flat.emplace_back(q.x, q.y);
        upright_ = StrokeMatcher::Prepare(StrokeShape::Turned(flat, -slant));
    }
    simplified_ = eng::LineRenderer::SimplifyPoints(points_, kSimplifyTolerance);
    // Stamping only adds marks, so it needs an empty grid.
    grid_ = TraceGrid{};
    RasteriseTrace(simplified_, bounds_, grid_);
    // The best match is cleared by the decision or by Reset, not here, so a comparison left midway
    // needs Reset before the next one.
    curSpellCompare_ = 0;
    return true;
}

void TraceRecognizer::RasteriseTrace(const std::vector<eng::Vec3>& points, const TraceBounds& bounds, TraceGrid& grid) {
    // Each axis is stretched on its own, so the trace's proportions are lost. With x from 2 to 6,
    // a point at 3 lands on 1 * 14 / 4 + 1 = 4.5.
    const float spanX = bounds.maxX - bounds.minX, spanY = bounds.maxY - bounds.minY;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An axis without extent has no grid position; its NaN makes every segment's length NaN.
    auto toGrid = [&](eng::Vec3 q) {
        return eng::Vec2(spanX != 0 ? (q.x - bounds.minX) * kGridSpan / spanX + kGridFirst : nan,
                         spanY != 0 ? (q.y - bounds.minY) * kGridSpan / spanY + kGridFirst : nan);
    };
    for (size_t i = 1; i < points.size(); ++i) StampSegment(grid, toGrid(points[i - 1]), toGrid(points[i]));
}

void TraceRecognizer::StampSegment(TraceGrid& grid, eng::Vec2 a, eng::Vec2 b) {
    // Rounding the length up keeps the steps to one cell or less. From (1, 1) to (4, 5) the length
    // is 5, so five stamps fall at shares 0 to 0.8; the end point is left to the next segment's
    // start.
    const float n = std::ceil(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)));
    // Also skips a segment of no length, as two equal points give.
    if (std::isnan(n) || !(n > 0)) return;
    for (int k = 0; static_cast<float>(k) < n; ++k) {
        const float f = eng::Clamp01(static_cast<float>(k) / n);
        // Held to 0 to 15 so that the cell, cut down to whole numbers, lies in the grid.
        const float x = eng::Clamp(a.x + (b.x - a.x) * f, 0.0f, static_cast<float>(kLastCell));
        const float y = eng::Clamp(a.y + (b.y - a.y) * f, 0.0f, static_cast<float>(kLastCell));
        const int column = static_cast<int>(x), row = static_cast<int>(y);
        // The stamp is a plus of five cells, less the arms that would cross the rim, so a drawn
        // line is thick enough to overlap a rune slightly off it.
        grid.Mark(column, row);
        if (row >= 1) grid.Mark(column, row - 1);
        if (column >= 1) grid.Mark(column - 1, row);
        if (row < kLastCell) grid.Mark(column, row + 1);
        if (column < kLastCell) grid.Mark(column + 1, row);
    }
}

// ---------------------------------------------------------------- matching

float TraceRecognizer::CheckSpellCast(const TraceGrid& trace, const TraceGrid& spellRune, float matchPercent) {
    // The share of the grid's cells on which the two agree.
    const float score = static_cast<float>(trace.CountEqual(spellRune)) / static_cast<float>(TraceGrid::kCells);
    // Strict: 192 of 256 cells agreeing is 0.75, which passes a matchPercent of 0.7 but not one of
    // 0.75.
    return matchPercent < score ? score : -1.0f;
}

float TraceRecognizer::CheckSpellCast(const TraceGrid& trace, const eng::Texture2D* spellRune, float matchPercent) {
    if (!spellRune) return -1.0f;
    return CheckSpellCast(trace, TraceGrid::FromTexture(*spellRune), matchPercent);
}

float TraceRecognizer::CheckSpellCast(const Spell& spell) const {
    const float score = RawScore(spell);
    return Threshold(spell) < score ? score : -1.0f;
}

float TraceRecognizer::Threshold(const Spell& spell) const {
    // Above every score, for a spell the method cannot read.
    constexpr float kNever = 2.0f;
    if (method == Method::Strokes) return spell.traceStrokes ? spell.traceStrokes->threshold : kNever;
    return spell.traceRune ? spell.traceMatchThreshold : kNever;
}

float TraceRecognizer::RawScore(const Spell& spell) const {
    if (method == Method::Strokes) {
        // Without a stroke shape each spell scores -1, so none can match.
        if (!shape_) return -1.0f;
        // The upright shape is for the shipped templates; attuned drawings carry the hand's own
        // lean and are compared with the trace as drawn.
        const StrokeMatcher::Shape* upright = upright_ ? &*upright_ : nullptr;
        const float whole = RuneAttuner::Score(*shape_, upright, spell, attunement.get());
        // A trace the time limit ended is the first part of a rune: it is also read against the runes' first parts.
        if (!timedOut_ || !spell.traceStrokes) return whole;
        // The partial reading can only raise the score: 0.6 for the whole rune and 0.9 for a part
        // gives 0.9.
        return std::max(whole, StrokeMatcher::BestPartialSimilarity(upright ? *upright : *shape_, *spell.traceStrokes));
    }
    // Every share is at least 0, so none falls to the -1 of a missed threshold.
    return CheckSpellCast(grid_, spell.traceRune.get(), -1.0f);
}

std::optional<SpellMatch> TraceRecognizer::CompareNext(const std::vector<std::shared_ptr<Spell>>& book) {
    const int32_t count = static_cast<int32_t>(book.size());
    // A book of three takes three calls that return nothing and a fourth that decides. The book
    // must keep its size and order meanwhile, since only the index is remembered.
    if (curSpellCompare_ >= 0 && curSpellCompare_ < count) {
        // Cleared at the first slot rather than at the decision, so the nearest rune can still be
        // read after it.
        if (curSpellCompare_ == 0) nearest_ = Nearest{};
        if (const std::shared_ptr<Spell>& spell = book[static_cast<size_t>(curSpellCompare_)]) {
            // One scoring serves both the decision and the nearest rune.
            const float raw = RawScore(*spell);
            const float score = Threshold(*spell) < raw ? raw : -1.0f;
            // A missed threshold gives -1, which never beats the starting -1, so a decision
            // without a spell means nothing matched.
            if (score > bestSpellMatch_.match) bestSpellMatch_ = {spell, score};
            if (raw > nearest_.score) {
                // The old best becomes the runner-up before it is replaced. Scores of 0.5, 0.8 and
                // 0.6 leave 0.8 as nearest, with a runner-up of 0.5 and then 0.6.
                nearest_.runnerUp = nearest_.score;
                nearest_ = {spell, raw, nearest_.runnerUp};
            } else if (raw > nearest_.runnerUp) {
                nearest_.runnerUp = raw;
            }
        }
        // An empty slot uses up a call as well.
        ++curSpellCompare_;
        return std::nullopt;
    }
    if (curSpellCompare_ != count) return std::nullopt;
    // Copied before the best match is cleared for the next trace.
    const SpellMatch decided = bestSpellMatch_;
    curSpellCompare_ = kCompareDecided;
    bestSpellMatch_ = SpellMatch{};
    return decided;
}

// Replaces the grid only: with Method::Strokes the scores still come from the shape of the last
// finished trace.
void TraceRecognizer::StartMatching(const TraceGrid& traced) {
    grid_ = traced;
    curSpellCompare_ = 0;
}

void TraceRecognizer::Reset() {
    // Drops the comparison but keeps the points, shape, grid and nearest rune.
    curSpellCompare_ = kCompareIdle;
    bestSpellMatch_ = SpellMatch{};
}

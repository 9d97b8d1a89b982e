// The rune being traced: the finger's points and box, the finished trace in one 16 x 16 grid (and as a stroke for
// the stroke method), and its comparison with the book, one spell per frame. The wizard shows what it decides.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture2D.h"
#include "game/catalogue/runes/RuneAttunement.h"
#include "game/combat/tracing/SpellMatch.h"
#include "game/combat/tracing/StrokeMatcher.h"
#include "game/combat/tracing/TraceGrid.h"

class Spell;

class TraceRecognizer {
public:
    static constexpr int32_t kCompareIdle = 999;      // no trace has been matched yet
    static constexpr int32_t kCompareDecided = 1000;  // the last trace has been decided
    static constexpr float kMinTraceDiagonal = 0.02f;
    static constexpr float kSimplifyTolerance = 0.0018f;

    // How a finished trace is scored: cell by cell on the grid, or as a stroke against the rune's templates. The
    // matching steps, the thresholds' role, ties and the decision are the same for both.
    enum class Method { Grid, Strokes };
    static const char* MethodName(Method m) { return m == Method::Strokes ? "strokes" : "grid"; }

    struct TraceBounds {  // the trace's box in world units
        float maxX = 0;
        float minX = 0;
        float maxY = 0;
        float minY = 0;
        static TraceBounds At(eng::Vec3 p) { return {.maxX = p.x, .minX = p.x, .maxY = p.y, .minY = p.y}; }
        void Widen(eng::Vec3 p);
    };

    Method method = Method::Grid;
    // The player's own drawings of their runes, read beside the shipped templates by the stroke method; none: the
    // shipped templates alone.
    std::shared_ptr<const RuneAttunement> attunement;

    // --- the finger: dt is the frame's time, which a trace may spend moving up to the player's limit
    void Begin(eng::Vec3 p, float dt);
    void Extend(eng::Vec3 p, float dt);
    // Ends the trace at p. False when its box is too small for a rune: it is dropped, and neither the grid nor the
    // stroke changes. Otherwise the trace is rasterised and matching starts at the book's first spell.
    bool Finish(eng::Vec3 p, bool timedOut);

    // --- matching, one step per frame
    // Scores the next spell of the book; after the last one, returns the best match (spell none and match -1 when
    // none passed its threshold) and is decided. Nothing while idle or decided.
    std::optional<SpellMatch> CompareNext(const std::vector<std::shared_ptr<Spell>>& book);
    // Matches `traced` from the book's first spell on, as if a finger had just finished it (tests and tools).
    void StartMatching(const TraceGrid& traced);
    // Idle with no candidate, for tools that repeat a trace.
    void Reset();
    // A new player's grid is empty, whatever the last run left in it.
    void ClearGrid() { grid_ = TraceGrid{}; }

    // The finished trace's score against the spell by the method when it exceeds the spell's threshold, else -1.
    float CheckSpellCast(const Spell& spell) const;
    // The same score before the threshold: the share of equal cells, or the best cosine with the rune's stroke
    // templates and the player's attuned drawings; -1 when the spell has no rune (or templates) or the trace no
    // stroke.
    float RawScore(const Spell& spell) const;
    // The score the spell's rune must exceed by the method.
    float Threshold(const Spell& spell) const;
    // The trace's score against the rune when it exceeds matchPercent, else -1. A missing rune never matches.
    static float CheckSpellCast(const TraceGrid& trace, const eng::Texture2D* spellRune, float matchPercent);
    static float CheckSpellCast(const TraceGrid& trace, const TraceGrid& spellRune, float matchPercent);

    // Stretches simplified world points to the square 1..15 per axis and stamps every segment between them.
    static void RasteriseTrace(const std::vector<eng::Vec3>& points, const TraceBounds& bounds, TraceGrid& grid);
    // Marks the plus-shaped stamps of one segment in grid coordinates; a segment of no length marks nothing.
    static void StampSegment(TraceGrid& grid, eng::Vec2 a, eng::Vec2 b);

    bool inProgress() const { return inProgress_; }
    float timer() const { return timer_; }
    bool timedOut() const { return timedOut_; }
    const TraceBounds& bounds() const { return bounds_; }
    const std::vector<eng::Vec3>& points() const { return points_; }          // as the finger gave them
    const std::vector<eng::Vec3>& simplified() const { return simplified_; }  // of the last finished trace
    const TraceGrid& grid() const { return grid_; }
    const std::optional<StrokeMatcher::Shape>& shape() const { return shape_; }  // none without a stroke
    // The rune the last compared trace came nearest to by its score before the thresholds, and the next one's
    // score: what the ghost of a failed or unclear trace shows. An earlier slot keeps an equal score.
    struct Nearest {
        std::shared_ptr<Spell> spell;
        float score = -1;
        float runnerUp = -1;
    };
    const Nearest& nearest() const { return nearest_; }
    int32_t curSpellCompare() const { return curSpellCompare_; }
    const SpellMatch& bestSpellMatch() const { return bestSpellMatch_; }

private:
    std::vector<eng::Vec3> points_;
    std::vector<eng::Vec3> simplified_;
    TraceBounds bounds_;
    bool inProgress_ = false;
    float timer_ = 0;
    bool timedOut_ = false;  // the last trace was ended by the time limit, not by the finger
    // Matching may still read the last finished trace while the next one is drawn, so the grid changes only when
    // a trace finishes.
    TraceGrid grid_;
    std::optional<StrokeMatcher::Shape> shape_;
    std::optional<StrokeMatcher::Shape> upright_;  // the stroke with the attuned hand's lean taken out, if it leans
    int32_t curSpellCompare_ = kCompareIdle;
    SpellMatch bestSpellMatch_;
    Nearest nearest_;
};

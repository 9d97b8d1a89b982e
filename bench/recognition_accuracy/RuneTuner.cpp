/*
 * Chooses a set of glyphs whose traced grids stand apart, with a rune and a threshold for each.
 * Trace must run before Tune: it fills traced_, medianSize_ and cleanTraces_, and Tune works from
 * those grids without replaying anything. The making, the set and the thresholds are judged with
 * one participant left out, so a drawing meets majority runes made without its own drawer. Glyphs
 * travel as indices into glyphs_, spells as positions in the chosen set. traced_ points into the
 * StrokeSet and replay_ is a reference, so both objects must stay alive until Tune is done.
 */
#include "bench/recognition_accuracy/RuneTuner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "bench/recognition_accuracy/GlyphPaths.h"

namespace {

// A drawing of a book glyph counts as clearly recognised when its own rune beats every other book rune by
// this many cells; glyph sets are chosen by how many drawings of people left out they recognise clearly.
constexpr int kClearMargin = 12;

// Passes three doubles whatever fmt asks for; printf ignores the surplus. Integers arrive
// converted to double, so formats need %.0f rather than %d.
std::string Format(const char* fmt, double a, double b = 0, double c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return v[v.size() / 2];
}

// Index into `book` of the spell the game would pick, or -1: strictly above the threshold, strictly higher
// than any earlier pick.
int Decide(const std::vector<int>& counts, const std::vector<int>& book, const std::vector<int>& minCount) {
    int best = -1, bestCount = -1;
    for (size_t b = 0; b < book.size(); ++b) {
        int c = counts[static_cast<size_t>(book[b])];
        // counts is indexed by glyph, minCount by position in the book. With counts 200 and 205
        // and minimums 190 and 210, the first spell is picked although the second matches more
        // cells. On equal counts the earlier position wins.
        if (c >= minCount[b] && c > bestCount) {
            best = static_cast<int>(b);
            bestCount = c;
        }
    }
    return best;
}

struct Tally {
    int correct = 0, wrong = 0, bookDrawings = 0, otherCast = 0, otherDrawings = 0;
    // A failed trace costs no more than its missing correct point. With weights 4 and 0.2, 80
    // correct and 5 wrong of 100 book drawings, and 10 casts on 50 others, give 0.8 - 0.2 - 0.04 =
    // 0.56. The floor of 1 avoids dividing by zero.
    double Score(double wrongWeight, double otherWeight) const {
        const double n = std::max(bookDrawings, 1), o = std::max(otherDrawings, 1);
        return correct / n - wrongWeight * wrong / n - otherWeight * otherCast / o;
    }
};

}  // namespace

RuneTuner::RuneTuner(const app::RecognizeCommand& replay, std::vector<std::string> glyphs,
                     std::vector<int> trainSubjects)
    : replay_(replay), glyphs_(std::move(glyphs)), train_(std::move(trainSubjects)) {}

bool RuneTuner::Training(int subject) const { return std::find(train_.begin(), train_.end(), subject) != train_.end(); }

// A glyph name without a known path gives a stroke with no points.
app::Stroke RuneTuner::CleanStroke(const std::string& glyph, float width, float height, float seconds) {
    app::Stroke s;
    s.width = StrokeSet::kScreenWidth;
    s.height = StrokeSet::kScreenHeight;
    s.timed = true;
    if (const glyphs::GlyphPath* path = glyphs::Find(glyph))
        for (const auto& p : glyphs::AsStroke(*path, StrokeSet::kScreenWidth * 0.5f, StrokeSet::kScreenHeight * 0.5f,
                                              width, height, seconds))
            s.points.push_back({p[0], p[1], p[2]});
    return s;
}

// Until Trace has filled medianSize_, the first stroke falls back to 500 x 500. The order of the
// returned strokes matters, because CleanRune takes the trace of the first one as the rune.
std::vector<app::Stroke> RuneTuner::CleanStrokes(const std::string& glyph) const {
    auto g = std::find(glyphs_.begin(), glyphs_.end(), glyph) - glyphs_.begin();
    auto it = medianSize_.find(static_cast<int>(g));
    const float w = it != medianSize_.end() ? it->second.first : 500.0f;
    const float h = it != medianSize_.end() ? it->second.second : 500.0f;
    // As people draw it, and as a square of a phone's width traced quickly or calmly.
    return {CleanStroke(glyph, w, h, 1.0f), CleanStroke(glyph, 600, 600, 0.5f), CleanStroke(glyph, 600, 600, 1.5f)};
}

void RuneTuner::Trace(const StrokeSet& set) {
    std::map<int, std::vector<float>> widths, heights;
    for (const Drawing& d : set.drawings()) {
        if (!Training(d.subject)) continue;
        auto g = std::find(glyphs_.begin(), glyphs_.end(), d.gesture);
        if (g == glyphs_.end()) continue;
        TracedDrawing t;
        t.drawing = &d;
        t.glyph = static_cast<int>(g - glyphs_.begin());
        const app::Stroke stroke = StrokeSet::OnScreen(d);
        app::RecognizeResult r = replay_.Recognize(stroke);
        // A dropped drawing is kept with traced false, so that it still counts as a failed trace
        // when sets and thresholds are scored. Its size also goes into the medians.
        t.traced = r.traced;
        t.grid = r.trace;
        traced_.push_back(t);
        // Starts the bounds from the first point, so a stroke needs at least one.
        float minX = stroke.points[0].x, maxX = minX, minY = stroke.points[0].y, maxY = minY;
        for (const auto& p : stroke.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        widths[t.glyph].push_back(maxX - minX);
        heights[t.glyph].push_back(maxY - minY);
    }
    for (size_t g = 0; g < glyphs_.size(); ++g)
        medianSize_[static_cast<int>(g)] = {Median(widths[static_cast<int>(g)]), Median(heights[static_cast<int>(g)])};
    // The median sizes must be stored before this, since CleanStrokes reads them for its first
    // stroke.
    cleanTraces_.assign(glyphs_.size(), {});
    for (size_t g = 0; g < glyphs_.size(); ++g)
        for (const app::Stroke& s : CleanStrokes(glyphs_[g])) cleanTraces_[g].push_back(replay_.Recognize(s).trace);
}

// Counts, per cell, how many traced drawings of the glyph mark it, leaving out one participant's.
TraceGrid RuneTuner::Majority(int glyph, int leftOutSubject) const {
    std::vector<int> marks(TraceGrid::kCells, 0);
    int n = 0;
    for (const TracedDrawing& t : traced_) {
        if (t.glyph != glyph || !t.traced || t.drawing->subject == leftOutSubject) continue;
        ++n;
        for (int r = 0; r < TraceGrid::kSide; ++r)
            for (int c = 0; c < TraceGrid::kSide; ++c)
                if (t.grid.IsMarked(c, r)) ++marks[static_cast<size_t>(c + TraceGrid::kSide * r)];
    }
    // More than half must mark a cell: 3 of 5 do, 2 of 4 do not. Without drawings no cell passes
    // and the rune stays empty.
    TraceGrid rune;
    for (int i = 0; i < TraceGrid::kCells; ++i)
        if (2 * marks[static_cast<size_t>(i)] > n) rune.Mark(i % TraceGrid::kSide, i / TraceGrid::kSide);
    return rune;
}

TraceGrid RuneTuner::CleanRune(int glyph) const { return cleanTraces_[static_cast<size_t>(glyph)].front(); }

// count must not exceed the number of glyphs, because the first set tried is 0 to count - 1 and
// its members are used as indices.
std::vector<TunedRune> RuneTuner::Tune(int count, std::vector<std::string>& log) {
    const int G = static_cast<int>(glyphs_.size());
    // Runes of each fold: majority runes leave that fold's participant out.
    std::vector<std::vector<TraceGrid>> foldMajority(train_.size()), foldClean(train_.size());
    for (size_t f = 0; f < train_.size(); ++f)
        for (int g = 0; g < G; ++g) {
            foldMajority[f].push_back(Majority(g, train_[f]));
            // The clean rune does not depend on participants, so it is the same in every fold;
            // storing it per fold lets both makings be looked up alike.
            foldClean[f].push_back(CleanRune(g));
        }
    auto foldOf = [&](const TracedDrawing& t) {
        // The search finds a match because Trace keeps drawings of training participants only.
        return static_cast<size_t>(std::find(train_.begin(), train_.end(), t.drawing->subject) - train_.begin());
    };

    // 1. Per glyph, the making that recognises left-out people better against all sixteen runes.
    std::vector<bool> useMajority(static_cast<size_t>(G), true);
    for (int g = 0; g < G; ++g) {
        int best = 0;
        // Making 0 is the majority rune, making 1 the clean path. Only glyph g's rune changes
        // between the two rounds; the other glyphs stay on their majority runes.
        for (int making = 0; making < 2; ++making) {
            int score = 0;
            for (const TracedDrawing& t : traced_) {
                if (!t.traced) continue;
                const size_t f = foldOf(t);
                int nearest = -1, nearestCount = -1;
                for (int r = 0; r < G; ++r) {
                    const TraceGrid& rune = (r == g && making == 1) ? foldClean[f][static_cast<size_t>(r)]
                                                                    : foldMajority[f][static_cast<size_t>(r)];
                    const int c = t.grid.CountEqual(rune);
                    if (c > nearestCount) {
                        nearest = r;
                        nearestCount = c;
                    }
                }
                if (t.glyph == g && nearest == g)
                    ++score;
                else if (t.glyph != g && nearest == g)
                    --score;  // taking other glyphs' drawings counts against
            }
            // Scores can be negative, so making 0 sets the starting best whatever it scored. The
            // clean path must then beat it, and a tie stays with the majority rune.
            if (making == 0 || score > best) {
                best = score;
                useMajority[static_cast<size_t>(g)] = making == 0;
            }
        }
        log.push_back(glyphs_[static_cast<size_t>(g)] + ": " +
                      (useMajority[static_cast<size_t>(g)] ? "majority" : "clean path"));
    }

    // 2. Equal-cell counts of every training drawing against every glyph's rune of its fold.
    std::vector<std::vector<int>> counts;
    for (const TracedDrawing& t : traced_) {
        // Rows run parallel to traced_, so a dropped drawing gets a row too. Its -1 entries give a
        // margin of 0, which is never clear.
        std::vector<int> row(static_cast<size_t>(G), -1);
        if (t.traced) {
            const size_t f = foldOf(t);
            for (int g = 0; g < G; ++g)
                row[static_cast<size_t>(g)] =
                    t.grid.CountEqual(useMajority[static_cast<size_t>(g)] ? foldMajority[f][static_cast<size_t>(g)]
                                                                          : foldClean[f][static_cast<size_t>(g)]);
        }
        counts.push_back(std::move(row));
    }

    // 3. The set of glyphs whose drawings stand clearest apart from each other.
    std::vector<int> bestSet;
    double bestValue = -1;
    std::vector<int> pick(static_cast<size_t>(count));
    std::iota(pick.begin(), pick.end(), 0);
    std::vector<bool> inSet(static_cast<size_t>(G));
    // Tries every set of count glyphs in ascending order; for 2 of 4 that is 01, 02, 03, 12, 13,
    // 23.
    while (true) {
        std::fill(inSet.begin(), inSet.end(), false);
        for (int g : pick) inSet[static_cast<size_t>(g)] = true;
        long clear = 0, n = 0;
        double margins = 0;
        for (size_t i = 0; i < traced_.size(); ++i) {
            const int g = traced_[i].glyph;
            if (!inSet[static_cast<size_t>(g)]) continue;
            ++n;
            const int own = counts[i][static_cast<size_t>(g)];
            int other = -1;
            for (int b : pick)
                if (b != g) other = std::max(other, counts[i][static_cast<size_t>(b)]);
            if (own - other >= kClearMargin) ++clear;
            // Capping the margin at 24 cells keeps a few very clear drawings from hiding many
            // close ones.
            margins += std::min(own - other, 2 * kClearMargin);
        }
        // The share of clear drawings decides, and the average margin breaks ties: 90 clear of 100
        // with an average margin of 20 gives 0.90002.
        const double value = n ? static_cast<double>(clear) / n + 1e-6 * margins / n : 0;
        if (value > bestValue) {
            bestValue = value;
            bestSet = pick;
        }
        // Finds the rightmost position that can still grow, raises it and restarts the ones after
        // it in sequence: with 3 of 5 glyphs, 0 3 4 is followed by 1 2 3.
        int i = count - 1;
        while (i >= 0 && pick[static_cast<size_t>(i)] == G - count + i) --i;
        if (i < 0) break;
        ++pick[static_cast<size_t>(i)];
        for (int j = i + 1; j < count; ++j) pick[static_cast<size_t>(j)] = pick[static_cast<size_t>(j - 1)] + 1;
    }
    log.push_back(Format("glyph set: %.1f %% of left-out training drawings clearly apart", 100.0 * bestValue));

    // 4. Final runes from every training participant; bounds for each threshold.
    std::vector<TunedRune> runes;
    // runes and bestSet share their order, so position b means the same spell in both and in the
    // threshold lists below.
    for (int g : bestSet) {
        TunedRune t;
        t.glyph = glyphs_[static_cast<size_t>(g)];
        t.method = useMajority[static_cast<size_t>(g)] ? "majority" : "clean path";
        t.rune = useMajority[static_cast<size_t>(g)] ? Majority(g, 0) : CleanRune(g);
        runes.push_back(t);
    }
    const size_t K = bestSet.size();
    std::vector<int> lo(K), hi(K), minCount(K);
    for (size_t b = 0; b < K; ++b) {
        // A perfect trace of another rune must never pass this one's threshold.
        int others = 0;
        for (size_t o = 0; o < K; ++o)
            if (o != b) others = std::max(others, runes[o].rune.CountEqual(runes[b].rune));
        // If the closest other rune agrees in 180 cells, the lowest count allowed is 181.
        lo[b] = others + 1;
        // The clean path, at every size and speed checked, must still pass it.
        int clean = TraceGrid::kCells;
        for (const TraceGrid& c : cleanTraces_[static_cast<size_t>(bestSet[b])])
            clean = std::min(clean, c.CountEqual(runes[b].rune));
        // When the clean path matches fewer cells than lo, lo wins and the range holds that single
        // value.
        hi[b] = std::max(lo[b], clean);
        minCount[b] = lo[b];
    }
    // Plays all training drawings against one set of minimum counts. The cell counts come from the
    // left-out runes of step 2, while the bounds above come from the final runes.
    auto tally = [&](const std::vector<int>& mc) {
        Tally t;
        for (size_t i = 0; i < traced_.size(); ++i) {
            const int g = traced_[i].glyph;
            const bool inBook = std::find(bestSet.begin(), bestSet.end(), g) != bestSet.end();
            const int chosen = traced_[i].traced ? Decide(counts[i], bestSet, mc) : -1;
            if (inBook) {
                ++t.bookDrawings;
                if (chosen >= 0 && bestSet[static_cast<size_t>(chosen)] == g)
                    ++t.correct;
                else if (chosen >= 0)
                    ++t.wrong;
            } else {
                ++t.otherDrawings;
                if (chosen >= 0) ++t.otherCast;
            }
        }
        return t;
    };
    // 5. Thresholds, one spell at a time, a few passes.
    for (int pass = 0; pass < 4; ++pass)
        for (size_t b = 0; b < K; ++b) {
            // The other spells keep their current minimums while this one is tried over its whole
            // range. Later passes repeat this because a change to one minimum can alter which
            // spell wins a drawing elsewhere.
            int best = minCount[b];
            double bestScore = -1e9;
            for (int c = lo[b]; c <= hi[b]; ++c) {
                minCount[b] = c;
                const double s = tally(minCount).Score(wrongWeight, otherWeight);
                // The tiny margin makes ties and rounding noise keep the lowest count tried.
                if (s > bestScore + 1e-12) {
                    bestScore = s;
                    best = c;
                }
            }
            // The loop left this entry at the top of its range, so the best value has to be put
            // back.
            minCount[b] = best;
        }
    // Half a cell below the minimum count puts the threshold between two whole counts, where
    // rounding to four decimals cannot move it past either: 181 gives 180.5 / 256 = 0.7051, which
    // 181 cells exceed and 180 do not.
    for (size_t b = 0; b < K; ++b)
        runes[b].threshold = std::round((static_cast<float>(minCount[b]) - 0.5f) / 256.0f * 10000.0f) / 10000.0f;
    const Tally t = tally(minCount);
    // Book drawings missing from both percentages cast nothing, whether dropped or below each
    // threshold.
    log.push_back(Format("left-out training drawings: %.1f %% cast their spell, %.1f %% another",
                         100.0 * t.correct / std::max(t.bookDrawings, 1),
                         100.0 * t.wrong / std::max(t.bookDrawings, 1)));
    log.push_back(Format("left-out training drawings of other glyphs: %.1f %% cast a spell",
                         100.0 * t.otherCast / std::max(t.otherDrawings, 1)));
    for (size_t b = 0; b < K; ++b)
        log.push_back(runes[b].glyph + " (" + runes[b].method + "): threshold " + Format("%.4f", runes[b].threshold) +
                      Format(" (allowed %.0f..%.0f cells)", lo[b], hi[b]));
    return runes;
}

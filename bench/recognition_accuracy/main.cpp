// recognition_accuracy: how well the game's two ways of recognising a rune (the 16 x 16 grid and the stroke
// matcher) serve people, measured on recorded drawings of participants the runes and templates were never made
// from, beside the published one-stroke template matcher. It also makes the runes and the stroke templates.
//   recognition_accuracy [--data FILE] [--content DIR] [--train 1,2,3] [--test 4,5]
//                        [--make-runes [--write]] [--make-templates [--write]] [--all-splits]
//                        [--cast-time-limit SECONDS] [--hands]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/RecognizeCommand.h"
#include "bench/recognition_accuracy/DollarOneRecognizer.h"
#include "bench/recognition_accuracy/GlyphPaths.h"
#include "bench/recognition_accuracy/HandMeasure.h"
#include "bench/recognition_accuracy/RuneTuner.h"
#include "bench/recognition_accuracy/SpellsFile.h"
#include "bench/recognition_accuracy/StrokeSet.h"
#include "bench/recognition_accuracy/StrokeTemplateMaker.h"
#include "engine/LineRenderer.h"
#include "engine/Log.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/RuneStrokesFile.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/tracing/StrokeMatcher.h"
#include "game/combat/tracing/TraceRecognizer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string data = std::string(RUNES_SHARED_DATA_DIR) + "/strokes/unistroke-dev.jsonl";
    std::string content = ContentDatabase::DefaultFolder();
    // The headline figures are called held out, so `train` and `test` should share no participant.
    // `train` also picks the baseline's templates, so changing it moves that column as well, even
    // when the shipped runes stay as they are.
    std::vector<int> train{1, 2, 3};
    std::vector<int> test{4, 5};
    bool makeRunes = false;
    std::string explain;                  // a glyph whose held-out drawings' scores are listed
    bool makeTemplates = false;           // stroke templates and thresholds, written to strokes.json with --write
    // Built with an empty participant list, so it would ignore any drawing given to it. It only
    // carries settings: MakeStrokeTemplates copies its four numbers into a fresh maker that has
    // the real participants.
    StrokeTemplateMaker strokeMaker{{}};  // its weights and template count, as the options set them
    // Has an effect only together with `makeRunes` or `makeTemplates`. Besides storing the result,
    // it makes `main` carry on to the measurements afterwards instead of ending there.
    bool write = false;
    float castTimeLimit = -1;  // below 0: the scene's own
    // A wrong spell weighs as much as a right one; drawings of no rune do not count (a figure to watch only).
    double wrongWeight = 1.0;
    double otherWeight = 0.0;
    bool allSplits = false;
    // Only the reversed and slanted hands.
    bool handsOnly = false;
    std::string dumpGrids;  // writes every drawing's traced grid, one line each, for study elsewhere
};

// Splits at commas and skips empty pieces, so "1,,3" gives 1 and 3 and an empty list gives no
// participants. Order and duplicates are kept. A piece that does not start with a number makes
// std::stoi throw.
std::vector<int> Subjects(const std::string& list) {
    std::vector<int> out;
    std::stringstream in(list);
    for (std::string s; std::getline(in, s, ',');)
        if (!s.empty()) out.push_back(std::stoi(s));
    return out;
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// An empty whole gives 0.0% instead of a division by zero. The number takes at least five
// characters, so 1 of 8 comes out as " 12.5%" and lines up under "100.0%" in the tables.
std::string Pct(long part, long whole) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.1f%%",
                  whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return buf;
}

// Text already as wide as the column is returned uncut, so a long name pushes the rest of its row
// to the right rather than losing letters.
std::string Pad(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// --------------------------------------------------------------------------------------------- the baseline

std::vector<DollarPoint> Points(const app::Stroke& s) {
    std::vector<DollarPoint> out;
    // The times are dropped here: the baseline is given positions alone, while the game's replays
    // get the whole stroke.
    for (const auto& p : s.points) out.push_back({p.x, p.y});
    return out;
}

// One template per glyph: its clean path or its most typical training drawing (the one nearest all the others),
// whichever recognises the training drawings of that glyph better.
DollarOneRecognizer MakeBaseline(const StrokeSet& set, const std::vector<std::string>& glyphs,
                                 const std::vector<int>& train) {
    // The training drawings of the glyphs that get a template, normalised once here because each
    // is compared with all the others of its glyph below.
    std::map<std::string, std::vector<std::vector<DollarPoint>>> byGlyph;
    for (const Drawing& d : set.drawings())
        if (Contains(train, d.subject) && std::count(glyphs.begin(), glyphs.end(), d.gesture))
            byGlyph[d.gesture].push_back(DollarOneRecognizer::Normalise(Points(StrokeSet::OnScreen(d))));
    std::map<std::string, std::vector<DollarPoint>> medoid, clean;
    for (const std::string& g : glyphs) {
        const auto& all = byGlyph[g];
        double best = 1e300;
        for (const auto& a : all) {
            // The medoid is the drawing with the smallest summed distance to its glyph's drawings.
            // With distances a-b 1, a-c 2, b-c 4 and 0 to itself, the sums are a 3, b 5 and c 6,
            // so a is kept. The strict comparison leaves the first of equals in place.
            double sum = 0;
            for (const auto& b : all) sum += DollarOneRecognizer::DistanceAtBestAngle(a, b);
            if (sum < best) {
                best = sum;
                medoid[g] = a;
            }
        }
        clean[g] = Points(RuneTuner::CleanStroke(g, 500, 500, 1.0f));
    }
    // Builds a whole recogniser from one choice per glyph. It reads the choices with `at`, which
    // throws for a glyph without an entry, so `useClean` has to be filled for all glyphs before
    // the first call.
    auto build = [&](const std::map<std::string, bool>& useClean) {
        DollarOneRecognizer r;
        for (const std::string& g : glyphs) r.AddTemplate(g, useClean.at(g) ? clean[g] : medoid[g]);
        return r;
    };
    std::map<std::string, bool> useClean;
    for (const std::string& g : glyphs) useClean[g] = false;
    // The glyphs are settled one after another. While one is tried, those before it have their
    // final template and those after it still have their medoid, so the order of `glyphs` can
    // influence the outcome.
    for (const std::string& g : glyphs) {
        // Index 0 scores the medoid, 1 the clean path: plus one for a drawing of `g` named
        // rightly, minus one for another glyph's drawing named `g`. A medoid with 10 right and
        // none stolen has 10; a clean path with 12 right and 3 stolen has 9, so the medoid stays.
        int score[2] = {0, 0};
        for (int c = 0; c < 2; ++c) {
            useClean[g] = c == 1;
            DollarOneRecognizer r = build(useClean);
            // Drawings of gestures that have no template take part too. They cannot add a point,
            // but they cost one whenever they are named `g`, which counts against a template that
            // attracts everything.
            for (const Drawing& d : set.drawings()) {
                if (!Contains(train, d.subject)) continue;
                const auto res = r.Recognize(Points(StrokeSet::OnScreen(d)));
                const bool right = res.index >= 0 && r.name(res.index) == d.gesture;
                if (d.gesture == g && right) ++score[c];
                if (d.gesture != g && res.index >= 0 && r.name(res.index) == g) --score[c];
            }
        }
        // The comparison is strict, so on equal scores the medoid is kept.
        useClean[g] = score[1] > score[0];
    }
    return build(useClean);
}

// --------------------------------------------------------------------------------------------- replays

using Recognizer = TraceRecognizer::Method;
// This order is the index `k` used everywhere below: 0 is the grid and 1 the strokes in the arrays
// of Measured, in the printed columns and in the sums of AllSplits. Swapping the two would put the
// figures under the wrong headings.
constexpr Recognizer kBoth[] = {Recognizer::Grid, Recognizer::Strokes};

// One drawing as the game decided it with the whole book, and every book spell's score before its threshold.
struct Replay {
    // Points into the StrokeSet that was replayed and does not own the drawing, so the set has to
    // outlive its replays.
    const Drawing* drawing = nullptr;
    std::string result, spell;
    bool traced = false, timedOut = false;
    // Filled in the order of the game's score list and indexed by slot in Decide. That is what
    // lets sub-books be judged later without replaying the drawing.
    std::vector<float> raw;  // by book slot
    std::vector<eng::Vec3> points;
};

app::RecognizeCommand MakeGame(const ContentDatabase& content, std::vector<std::shared_ptr<Spell>> book,
                               Recognizer recognizer, float castTimeLimit) {
    app::RecognizeCommand game(content, std::move(book));
    // The settings are captured by value because the hook is stored in the returned game and runs
    // after this function has ended. A negative limit leaves the player's own value alone; zero
    // counts as a real limit.
    game.adjustPlayer = [recognizer, castTimeLimit](PlayerWizard& p) {
        p.trace.method = recognizer;
        if (castTimeLimit >= 0) p.castTimeLimit = castTimeLimit;
    };
    return game;
}

// Replays come back in the order of the set, with other participants left out. Two calls with the
// same set and subjects therefore match index by index, which Measure relies on when it checks the
// four-spell decisions.
std::vector<Replay> ReplayAll(const StrokeSet& set, const std::vector<int>& subjects, const app::RecognizeCommand& game,
                              double* seconds) {
    std::vector<Replay> out;
    const auto start = Clock::now();
    for (const Drawing& d : set.drawings()) {
        if (!Contains(subjects, d.subject)) continue;
        const app::RecognizeResult r = game.Recognize(StrokeSet::OnScreen(d));
        // Aggregate initialisation goes by position, so this list has to follow the field order of
        // Replay. The empty braces are `raw`, which the next line fills.
        Replay rep{&d, r.result, r.spell, r.traced, r.timedOut, {}, r.tracePoints};
        for (const auto& s : r.scores) rep.raw.push_back(s.second);
        out.push_back(std::move(rep));
    }
    // The time covers scaling the strokes to the screen and copying the results as well as the
    // replay itself. A null `seconds` means the caller does not want it.
    if (seconds) *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return out;
}

// The threshold a spell's score must exceed under a recogniser; above 1 when it can never match.
float Threshold(const Spell& spell, Recognizer r) {
    // A spell with no rune, or with missing or empty stroke templates, gets 2, so Decide passes
    // over its slot without a special case.
    if (r == Recognizer::Grid) return spell.traceRune ? spell.traceMatchThreshold : 2.0f;
    return spell.traceStrokes && !spell.traceStrokes->templates.empty() ? spell.traceStrokes->threshold : 2.0f;
}

// The slot the game picks from a sub-book (slot indices into the full book, in the sub-book's order): the
// highest score strictly above its threshold, an earlier slot keeping equal scores. -1: the trace fails.
int Decide(const Replay& rep, const std::vector<int>& slots, const std::vector<float>& thresholds) {
    // Each score is first held against its own threshold, and only those that pass compete. With
    // scores 0.85 and 0.88 and thresholds 0.80 and 0.90, the first slot wins although the second
    // scored higher, because 0.88 does not pass 0.90.
    int pick = -1;
    float best = -1;
    for (int s : slots) {
        const float v = rep.raw[static_cast<size_t>(s)];
        if (v > thresholds[static_cast<size_t>(s)] && v > best) {
            best = v;
            pick = s;
        }
    }
    return pick;
}

// --------------------------------------------------------------------------------------------- the tally

struct Tally {
    // For the whole book, own, wrong, failed and dropped add up to `drawings`. `failedTooSlow` is
    // a part of `failed`, not a fifth outcome, and is counted by Measure rather than by Add.
    long drawings = 0, own = 0, wrong = 0, failed = 0, dropped = 0, failedTooSlow = 0;
    long otherDrawings = 0, otherCast = 0;  // drawings of glyphs without a spell in the book
    // A drawing whose glyph has no spell in the book is counted apart and returns early, so it
    // does not enter the shares of right and wrong. The flags are added as 0 or 1. `right` matters
    // only when something was cast.
    void Add(bool hasSpell, bool dropped_, bool cast, bool right) {
        if (!hasSpell) {
            ++otherDrawings;
            otherCast += cast;
            return;
        }
        ++drawings;
        own += cast && right;
        wrong += cast && !right;
        dropped += dropped_;
        failed += !dropped_ && !cast;
    }
    // These are shares from 0 to 1, with 0 when there were no drawings, so AllSplits can add them
    // up without checking for an empty tally.
    double Right() const { return drawings ? static_cast<double>(own) / static_cast<double>(drawings) : 0; }
    double Wrong() const { return drawings ? static_cast<double>(wrong) / static_cast<double>(drawings) : 0; }
    double Other() const {
        return otherDrawings ? static_cast<double>(otherCast) / static_cast<double>(otherDrawings) : 0;
    }
};

struct Measured {
    std::map<std::string, Tally> byGlyph[2];  // [grid, strokes], whole book
    Tally whole[2], four[2];
    // Counts the check of both recognisers together, so a full run adds two checks per drawing. It
    // stays at zero when Measure was told not to check, and Print then leaves the line out.
    long fourChecked = 0, fourDisagree = 0;  // sub-book decisions checked against full replays
    long baseRight = 0, baseWrong = 0, baseDrawings = 0;
    std::map<std::string, long> baseRightByGlyph;
    double recogniseMicros[2] = {0, 0}, baselineMicros = 0, replayMillis = 0;
};

// The recognition proper of a finished trace under each recogniser, as the game runs it, over the whole book.
double MicrosPerTrace(const std::vector<std::vector<eng::Vec3>>& traces,
                      const std::vector<std::shared_ptr<Spell>>& book, Recognizer recognizer) {
    // Guards the division by `count` at the end, which would otherwise be zero.
    if (traces.empty()) return 0;
    float sink = 0;
    long count = 0;
    const auto start = Clock::now();
    // The traces are gone over five times to steady a very short measurement. `count` rises on
    // each pass, so the result is still the time of a single trace.
    for (int repeat = 0; repeat < 5; ++repeat)
        for (const auto& points : traces) {
            ++count;
            // The shape is prepared once per trace and then compared with each spell, so the time
            // holds one preparation and as many comparisons as the book has spells. The grid
            // branch below is laid out the same way.
            if (recognizer == Recognizer::Strokes) {
                const std::optional<StrokeMatcher::Shape> shape = StrokeMatcher::Prepare(points);
                for (const auto& spell : book) sink += StrokeMatcher::CheckSpellCast(shape, spell->traceStrokes.get());
                continue;
            }
            // Reads the first point without a check, so a trace must not be empty; Measure hands
            // over only traces that have points. The bounds start there and widen over the full
            // trace, before it is simplified for drawing into the grid.
            auto b = TraceRecognizer::TraceBounds::At(points[0]);
            for (const eng::Vec3& p : points) b.Widen(p);
            TraceGrid grid;
            TraceRecognizer::RasteriseTrace(
                eng::LineRenderer::SimplifyPoints(points, TraceRecognizer::kSimplifyTolerance), b, grid);
            for (const auto& spell : book)
                sink += TraceRecognizer::CheckSpellCast(grid, spell->traceRune.get(), spell->traceMatchThreshold);
        }
    if (sink == 12345.678f) std::puts("");  // keeps the work from being optimised away
    // Seconds to microseconds per trace: 0.02 s over 1000 counted traces gives 20.
    return 1e6 * std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(count);
}

// Both recognisers on the drawings of `subjects`: the whole book as the game decides it, random four-spell books
// decided from the same scores (the first draw checked against full replays with that book), and the baseline.
Measured Measure(const StrokeSet& set, const std::vector<int>& subjects, const ContentDatabase& content,
                 const std::vector<std::shared_ptr<Spell>>& book,
                 const std::map<std::string, std::string>& spellOfGlyph, const DollarOneRecognizer* baseline,
                 float castTimeLimit, bool checkFour, int only = -1) {
    Measured m;
    // Joins glyph to slot through the spell's name. A glyph without a spell in this book gets no
    // entry, and its drawings are then tallied as drawings of other glyphs.
    std::map<std::string, int> slotOfGlyph;
    for (size_t s = 0; s < book.size(); ++s)
        for (const auto& [glyph, name] : spellOfGlyph)
            if (name == book[s]->name) slotOfGlyph[glyph] = static_cast<int>(s);
    std::vector<int> all(book.size());
    for (size_t s = 0; s < book.size(); ++s) all[s] = static_cast<int>(s);

    // The same hundred books for both recognisers.
    std::mt19937 random(20261224);
    // The books are drawn before the loop over the recognisers and from a fixed seed, so both face
    // the same spells and a repeated run of the same program gives the same books.
    std::vector<std::vector<int>> books;
    for (int draw = 0; draw < 100; ++draw) {
        std::vector<int> slots = all;
        // The shuffled order is kept, not sorted back, because Decide lets the earlier slot win
        // when scores are equal. A book of fewer than four spells is used whole.
        std::shuffle(slots.begin(), slots.end(), random);
        slots.resize(std::min<size_t>(4, slots.size()));
        books.push_back(slots);
    }

    for (int k = 0; k < 2; ++k) {
        // With `only` at its default of -1 both recognisers run. With 0 or 1 the other one is
        // skipped and its half of the result stays zero.
        if (only >= 0 && k != only) continue;
        const Recognizer rec = kBoth[k];
        double seconds = 0;
        std::vector<Replay> replays = ReplayAll(set, subjects, MakeGame(content, book, rec, castTimeLimit), &seconds);
        // Each recogniser adds half of its mean, so after both the field holds their average: 4 ms
        // and 6 ms per stroke give 2 + 3 = 5. The floor of 1 avoids dividing by zero when there
        // are no drawings.
        m.replayMillis += 1000.0 * seconds / static_cast<double>(std::max<size_t>(replays.size(), 1)) / 2;
        // One threshold per slot of the full book. Decide looks them up by full-book slot even
        // when it judges a sub-book, so they are not reordered per book.
        std::vector<float> thresholds;
        for (const auto& spell : book) thresholds.push_back(Threshold(*spell, rec));
        std::vector<std::vector<eng::Vec3>> traces;
        for (const Replay& r : replays) {
            if (r.traced && !r.points.empty()) traces.push_back(r.points);
            auto slot = slotOfGlyph.find(r.drawing->gesture);
            const bool has = slot != slotOfGlyph.end();
            // Both results count as a cast here. Whether it was the right one is then decided by
            // the spell's name alone.
            const bool cast = r.result == "cast" || r.result == "low-magic";
            const bool right = has && r.spell == book[static_cast<size_t>(slot->second)]->name;
            m.whole[k].Add(has, r.result == "dropped", cast, right);
            // Add has already counted such a drawing as failed, since "fail" is neither dropped
            // nor cast. This marks the part of those failures that the time limit had ended.
            m.whole[k].failedTooSlow += has && r.result == "fail" && r.timedOut;
            m.byGlyph[k][r.drawing->gesture].Add(has, r.result == "dropped", cast, right);
            for (const std::vector<int>& slots : books) {
                // For each sub-book the drawing is judged afresh: if its spell was not drawn into
                // the four, it counts among the drawings of other glyphs, where any cast is a
                // false one. In a book of ten spells this happens in about 60 of the 100 draws.
                const bool inBook = has && Contains(slots, slot->second);
                const int pick = r.traced ? Decide(r, slots, thresholds) : -1;
                m.four[k].Add(inBook, r.result == "dropped", pick >= 0, inBook && pick == slot->second);
            }
        }
        m.recogniseMicros[k] = MicrosPerTrace(traces, book, rec);
        if (!checkFour) continue;
        // The shortcut above assumes that a spell's score does not depend on which other spells
        // are in the book. Here the first sub-book is really put into a game and replayed, so a
        // break in that assumption shows up as disagreements.
        std::vector<std::shared_ptr<Spell>> firstBook;
        for (int s : books[0]) firstBook.push_back(book[static_cast<size_t>(s)]);
        std::vector<Replay> check = ReplayAll(set, subjects, MakeGame(content, firstBook, rec, castTimeLimit), nullptr);
        // Both lists come from the same set and subjects, so index `i` is the same drawing in
        // each. A drawing that picks no slot is compared as an empty spell name.
        for (size_t i = 0; i < check.size(); ++i) {
            const int pick = replays[i].traced ? Decide(replays[i], books[0], thresholds) : -1;
            const std::string derived = pick >= 0 ? book[static_cast<size_t>(pick)]->name : "";
            ++m.fourChecked;
            m.fourDisagree += derived != check[i].spell;
        }
    }

    if (baseline) {
        double seconds = 0;
        for (const Drawing& d : set.drawings()) {
            // The baseline is asked only about glyphs that have a spell, so its shares rest on the
            // same drawings as the book's own rows.
            if (!Contains(subjects, d.subject) || !spellOfGlyph.count(d.gesture)) continue;
            const auto b0 = Clock::now();
            const auto res = baseline->Recognize(Points(StrokeSet::OnScreen(d)));
            seconds += std::chrono::duration<double>(Clock::now() - b0).count();
            // The baseline has no failed or dropped outcome: a negative index counts as wrong, so
            // right and wrong add up to `baseDrawings`.
            const bool right = res.index >= 0 && baseline->name(res.index) == d.gesture;
            ++m.baseDrawings;
            m.baseRight += right;
            m.baseWrong += !right;
            m.baseRightByGlyph[d.gesture] += right;
        }
        m.baselineMicros = 1e6 * seconds / static_cast<double>(std::max(m.baseDrawings, 1L));
    }
    return m;
}

void Print(const std::string& title, const Measured& m, const std::vector<std::string>& glyphs,
           const std::map<std::string, std::string>& spellOfGlyph, size_t bookSize) {
    std::cout << "\n" << title << "\n";
    std::cout << Pad("", 32) << Pad("", 9) << "| grid                          | strokes                       | $1\n";
    std::cout << Pad("glyph", 19) << Pad("spell", 13) << Pad("drawings", 9)
              << "| cast it  wrong  failed dropped| cast it  wrong  failed dropped| right\n";
    auto cells = [](const Tally& t) {
        return "| " + Pct(t.own, t.drawings) + " " + Pct(t.wrong, t.drawings) + " " + Pct(t.failed, t.drawings) + " " +
               Pct(t.dropped, t.drawings);
    };
    for (const std::string& name : glyphs) {
        auto sp = spellOfGlyph.find(name);
        // Skips gestures without a spell and those nobody in this group drew. The strokes column
        // is then read with `at`, which works because both recognisers replay the same drawings; a
        // Measured made with `only` set does not fit here.
        if (sp == spellOfGlyph.end() || !m.byGlyph[0].count(name)) continue;
        const Tally& g = m.byGlyph[0].at(name);
        std::cout << Pad(name, 19) << Pad(sp->second, 13) << Pad(std::to_string(g.drawings), 9) << cells(g) << " "
                  << cells(m.byGlyph[1].at(name)) << " | "
                  << Pct(m.baseRightByGlyph.count(name) ? m.baseRightByGlyph.at(name) : 0, g.drawings) << "\n";
    }
    std::cout << Pad("every shipped spell in the book", 32) << Pad(std::to_string(m.whole[0].drawings), 9)
              << cells(m.whole[0]) << " " << cells(m.whole[1]) << " | " << Pct(m.baseRight, m.baseDrawings) << "\n";
    // The tally ran over a hundred books, so dividing by 100 gives the mean number of drawings per
    // book. The shares need no such correction, as both of their counts cover the hundred books.
    std::cout << Pad("random four-spell books (x100)", 32) << Pad(std::to_string(m.four[0].drawings / 100), 9)
              << cells(m.four[0]) << " " << cells(m.four[1]) << " |\n";
    std::cout << "drawings of glyphs no book spell has that cast a spell: whole book (" << m.whole[0].otherDrawings
              << " drawings) grid " << Pct(m.whole[0].otherCast, m.whole[0].otherDrawings) << ", strokes "
              << Pct(m.whole[1].otherCast, m.whole[1].otherDrawings) << "; four-spell books grid "
              << Pct(m.four[0].otherCast, m.four[0].otherDrawings) << ", strokes "
              << Pct(m.four[1].otherCast, m.four[1].otherDrawings) << "   ($1 names a template for every one)\n";
    std::cout << "failed traces of the book's glyphs that the time limit had ended: grid " << m.whole[0].failedTooSlow
              << " of " << m.whole[0].failed << ", strokes " << m.whole[1].failedTooSlow << " of " << m.whole[1].failed
              << "\n";
    if (m.fourChecked)
        std::cout << "four-spell books are decided from each stroke's scores; the first book replayed through the game "
                     "agrees on "
                  << (m.fourChecked - m.fourDisagree) << " of " << m.fourChecked << " strokes\n";
    std::printf(
        "time per stroke: game replay (scene build, finger frames, matching) %.3f ms; recognition proper over %zu "
        "spells: grid (simplify, rasterise, compare) %.2f us, strokes (resample, normalise, compare) %.2f us; "
        "$1 %.2f us\n",
        m.replayMillis, bookSize, m.recogniseMicros[0], m.recogniseMicros[1], m.baselineMicros);
}

std::string Join(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
    return s;
}

// Runes, thresholds and glyphs for every shipped player spell, tuned on the `train` participants only.
std::vector<RuneEdit> TuneRunes(const Options& opt, const StrokeSet& set, const ContentDatabase& content,
                                const std::vector<int>& train, bool verbose,
                                std::vector<std::vector<app::Stroke>>* cleanStrokes) {
    // The replays run with an empty book, so the shipped runes have no say in them. The time limit
    // is set before the tuner is given the object.
    app::RecognizeCommand replay(content, {});
    if (opt.castTimeLimit >= 0)
        replay.adjustPlayer = [limit = opt.castTimeLimit](PlayerWizard& p) { p.castTimeLimit = limit; };
    std::vector<std::shared_ptr<Spell>> spells = *app::RecognizeCommand::ChooseBook(content, "all", nullptr);
    RuneTuner tuner(replay, set.Gestures(), train);
    tuner.wrongWeight = opt.wrongWeight;
    tuner.otherWeight = opt.otherWeight;
    if (verbose) std::cout << "tracing the drawings of participants " << Join(train) << " ...\n";
    tuner.Trace(set);
    std::vector<std::string> log;
    std::vector<TunedRune> runes = tuner.Tune(static_cast<int>(spells.size()), log);
    if (verbose)
        for (const std::string& line : log) std::cout << "  " << line << "\n";

    // Spells keep their glyph where it was chosen; the others take the chosen glyphs left over.
    std::vector<RuneEdit> edits(spells.size());
    // Two passes, so that a spell whose glyph was chosen again gets it first. If A has x, B has y
    // and the tuner chose y and z, B keeps y and A then takes z. A single pass could have given y
    // to A and forced both spells to change.
    std::vector<bool> taken(runes.size(), false);
    for (size_t s = 0; s < spells.size(); ++s) {
        edits[s].spell = spells[s]->name;
        const SpellContent* sc = content.SpellContentOf(spells[s]->name);
        for (size_t r = 0; r < runes.size(); ++r)
            if (!taken[r] && sc && sc->glyph == runes[r].glyph) {
                taken[r] = true;
                edits[s].glyph = runes[r].glyph;
            }
    }
    // The test for an empty glyph sits in the loop condition: it skips spells that kept theirs and
    // stops as soon as one has been given out.
    for (RuneEdit& e : edits)
        for (size_t r = 0; r < runes.size() && e.glyph.empty(); ++r)
            if (!taken[r]) {
                taken[r] = true;
                e.glyph = runes[r].glyph;
            }
    for (RuneEdit& e : edits) {
        // The search result is dereferenced at once. This needs a glyph in each edit, so the tuner
        // has to return at least as many runes as there are spells.
        const TunedRune& r =
            *std::find_if(runes.begin(), runes.end(), [&](const TunedRune& t) { return t.glyph == e.glyph; });
        e.rows = r.rune.ToRows();
        e.threshold = r.threshold;
        // The glyph table has y pointing down, so a point at height 0.2 there is stored as 0.8.
        for (auto [x, y] : glyphs::Find(e.glyph)->points) e.path.emplace_back(x, 1.0f - y);  // content paths are y up
        // Pushed once per edit and in the same order, because MakeRunes pairs `clean[i]` with
        // `edits[i]`. It has to stay above the `verbose` check, which skips only the printing.
        if (cleanStrokes) cleanStrokes->push_back(tuner.CleanStrokes(e.glyph));
        if (!verbose) continue;
        std::cout << "  " << Pad(e.spell, 13) << Pad(e.glyph, 19) << "threshold " << e.threshold << " (" << r.method
                  << ")\n";
        for (const std::string& row : e.rows) std::cout << "      " << row << "\n";
    }
    return edits;
}

// The edits made on the loaded records only, for measurements that must not touch the content files.
void ApplyInMemory(ContentDatabase& content, const std::vector<RuneEdit>& edits) {
    for (const RuneEdit& e : edits) {
        std::shared_ptr<SpellData> entry = content.SpellEntry(e.spell);
        TraceGrid grid;
        // An unknown spell, or rows that do not read as a grid, leaves that spell as it was
        // loaded.
        if (!entry || !TraceGrid::FromRows(e.rows, grid)) continue;
        auto rune = std::make_shared<eng::Texture2D>(TraceGrid::kSide, TraceGrid::kSide);
        grid.WriteTo(*rune);
        entry->spell->traceRune = rune;
        entry->spell->traceMatchThreshold = e.threshold;
        // The glyph has to change along with the rune: SpellOfGlyph reads it from this record, and
        // measuring with the old glyph would count the tuned spell's own drawings as another's.
        SpellContent& sc = content.spellContent[e.spell];
        sc.glyph = e.glyph;
        sc.rune = e.rows;
    }
}

int MakeRunes(const Options& opt, const StrokeSet& set, ContentDatabase& content) {
    std::vector<std::vector<app::Stroke>> clean;
    std::vector<RuneEdit> edits = TuneRunes(opt, set, content, opt.train, true, &clean);
    if (!opt.write) {
        std::cout << "(not written: add --write to store these runes in " << opt.content << "/spells.json)\n";
        return 0;
    }
    const std::string file = opt.content + "/spells.json";
    // The file is read completely before it is opened for writing further down, since opening it
    // for output empties it.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::string updated = SpellsFile::Apply(text, edits, &error);
    // An empty result is the sign of failure, with the reason in `error`. Returning here leaves
    // the file on disk untouched.
    if (updated.empty()) {
        std::cerr << "recognition_accuracy: " << file << ": " << error << "\n";
        return 1;
    }
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the content is loaded again below. A named stream would still be open, perhaps with
    // text in its buffer.
    std::ofstream(file) << updated;
    std::cout << "written: " << file << "\n";
    if (!content.Load(opt.content))
        for (const ContentProblem& p : content.problems()) std::cerr << "content: " << p.Line() << "\n";
    // Every rune must be cast from its own clean path, as drawn at each size and speed checked.
    app::RecognizeCommand game(content, *app::RecognizeCommand::ChooseBook(content, "all", nullptr));
    // A clean path that fails is reported but does not change the exit status, as the runes are
    // already written by then.
    for (size_t i = 0; i < edits.size(); ++i)
        for (const app::Stroke& s : clean[i]) {
            app::RecognizeResult r = game.Recognize(s);
            if (r.result != "cast" || r.spell != edits[i].spell)
                std::cout << "  warning: the clean " << edits[i].glyph << " gives " << r.result << " " << r.spell
                          << "\n";
        }
    return 0;
}

std::map<std::string, std::string> SpellOfGlyph(const ContentDatabase& content,
                                                const std::vector<std::shared_ptr<Spell>>& book,
                                                std::vector<std::string>* glyphs) {
    // `out` holds one spell per glyph, the later one in the book if two share it, while `glyphs`
    // gets an entry per spell in book order. Spells without a content record are left out of both.
    std::map<std::string, std::string> out;
    for (const auto& spell : book)
        if (const SpellContent* sc = content.SpellContentOf(spell->name)) {
            out[sc->glyph] = spell->name;
            if (glyphs) glyphs->push_back(sc->glyph);
        }
    return out;
}

// Stroke templates and thresholds of every shipped player spell's glyph, in book order, from the drawings of the
// `train` participants as the game traces them.
std::vector<std::pair<std::string, RuneStrokes>> MakeStrokeTemplates(const Options& opt, const StrokeSet& set,
                                                                     const ContentDatabase& content,
                                                                     const std::vector<int>& train, bool verbose) {
    const std::vector<std::shared_ptr<Spell>> book = *app::RecognizeCommand::ChooseBook(content, "all", nullptr);
    // The maker gets the `train` list passed in rather than the one in the options, because
    // AllSplits calls this with a different group each time. Only the settings come from the
    // options.
    StrokeTemplateMaker maker(train);
    maker.templatesPerGlyph = opt.strokeMaker.templatesPerGlyph;
    maker.wrongWeight = opt.strokeMaker.wrongWeight;
    maker.otherWeight = opt.strokeMaker.otherWeight;
    maker.margin = opt.strokeMaker.margin;
    // The drawings are replayed with an empty book, as only the traced points are wanted. Drawings
    // that left no trace are passed over.
    for (const Replay& r :
         ReplayAll(set, train, MakeGame(content, {}, Recognizer::Strokes, opt.castTimeLimit), nullptr))
        if (r.traced) maker.Add(*r.drawing, r.points);
    std::vector<StrokeTemplateMaker::Rune> runes;
    for (const auto& spell : book)
        if (const SpellContent* sc = content.SpellContentOf(spell->name)) runes.push_back({sc->glyph, sc->path});
    std::vector<std::string> log;
    auto made = maker.Make(runes, log);
    if (verbose)
        for (const std::string& line : log) std::cout << "  " << line << "\n";
    return made;
}

// The templates given to the loaded records only, for measurements that must not touch the content files.
void ApplyStrokesInMemory(ContentDatabase& content, const std::vector<std::pair<std::string, RuneStrokes>>& made) {
    // One read-only object is made per glyph and shared by the spells that use it. Spells whose
    // glyph is not in `made` keep the strokes they were loaded with.
    for (const auto& [glyph, strokes] : made) {
        auto shared = std::make_shared<const RuneStrokes>(strokes);
        for (const auto& entry : content.spells)
            if (const SpellContent* sc = content.SpellContentOf(entry->spell->name); sc && sc->glyph == glyph)
                entry->spell->traceStrokes = shared;
    }
}

int MakeTemplates(const Options& opt, const StrokeSet& set, ContentDatabase& content) {
    std::cout << "stroke templates from the drawings of participants " << Join(opt.train) << ":\n";
    auto made = MakeStrokeTemplates(opt, set, content, opt.train, true);
    const std::string file = opt.content + "/strokes.json";
    if (!opt.write) {
        std::cout << "(not written: add --write to store these templates in " << file << ")\n";
        return 0;
    }
    // As with the runes, the temporary stream closes at the end of the statement, so the reload
    // that follows reads the finished file.
    std::ofstream(file) << RuneStrokesFile::Write(made);
    std::cout << "written: " << file << "\n";
    if (!content.Load(opt.content))
        for (const ContentProblem& p : content.problems()) std::cerr << "content: " << p.Line() << "\n";
    // Every rune must be cast from its own clean path, as drawn at each size and speed checked.
    const auto book = *app::RecognizeCommand::ChooseBook(content, "all", nullptr);
    // The limit of -1 keeps the scene's own time limit whatever the options say, so the check
    // shows what a player would get from the stored templates.
    app::RecognizeCommand game = MakeGame(content, book, Recognizer::Strokes, -1);
    for (const auto& spell : book) {
        const SpellContent* sc = content.SpellContentOf(spell->name);
        for (const app::Stroke& s :
             {RuneTuner::CleanStroke(sc->glyph, 600, 600, 0.5f), RuneTuner::CleanStroke(sc->glyph, 400, 700, 1.5f)}) {
            app::RecognizeResult r = game.Recognize(s);
            if (r.result != "cast" || r.spell != spell->name)
                std::cout << "  warning: the clean " << sc->glyph << " gives " << r.result << " " << r.spell << "\n";
        }
    }
    return 0;
}

// The whole procedure once per way of holding two participants out, for both recognisers: how much the figures
// depend on who is held out.
int AllSplits(const Options& opt, const StrokeSet& set) {
    std::cout << "Every split into three tuning and two held-out participants (runes and templates made in memory "
                 "only), every shipped spell in the book:\n";
    // First index the recogniser; then right, wrong and other glyphs cast for the whole book, and
    // right and wrong for the four-spell books.
    double sum[2][3] = {{0, 0, 0}, {0, 0, 0}}, four[2][2] = {{0, 0}, {0, 0}};
    int splits = 0;
    // Picks two of five participants, which makes ten splits: holding out 1 and 2 tunes on 3, 4
    // and 5. The participant lists in the options play no part here.
    for (int a = 1; a <= 5; ++a)
        for (int b = a + 1; b <= 5; ++b) {
            std::vector<int> test{a, b}, train;
            for (int s = 1; s <= 5; ++s)
                if (s != a && s != b) train.push_back(s);
            // The grid's tuning also chooses the glyphs it tells apart best; the strokes keep the shipped glyphs.
            ContentDatabase gridContent, strokeContent;
            // Loaded anew for each split. Reusing the records would carry over runes made from
            // people who are now held out.
            gridContent.Load(opt.content);
            strokeContent.Load(opt.content);
            ApplyInMemory(gridContent, TuneRunes(opt, set, gridContent, train, false, nullptr));
            ApplyStrokesInMemory(strokeContent, MakeStrokeTemplates(opt, set, strokeContent, train, false));
            Measured m;
            // Each recogniser has content of its own, so Measure runs once for each with `only`
            // set to `k`, and just that half of its result is copied. The baseline and the replay
            // check are left out.
            for (int k = 0; k < 2; ++k) {
                const ContentDatabase& content = k ? strokeContent : gridContent;
                auto book = *app::RecognizeCommand::ChooseBook(content, "all", nullptr);
                Measured one = Measure(set, test, content, book, SpellOfGlyph(content, book, nullptr), nullptr,
                                       opt.castTimeLimit, false, k);
                m.whole[k] = one.whole[k];
                m.four[k] = one.four[k];
            }
            std::cout << "  tuned on " << Join(train) << ", held out " << Join(test) << ":";
            for (int k = 0; k < 2; ++k) {
                const Tally& t = m.whole[k];
                std::cout << (k ? "  | strokes " : "  grid ") << Pct(t.own, t.drawings) << " right, "
                          << Pct(t.wrong, t.drawings) << " wrong, other glyphs cast "
                          << Pct(t.otherCast, t.otherDrawings);
                // Shares are added, not counts, so each split weighs the same in the mean however
                // many drawings it had: 90 of 100 and 10 of 20 average to 70%, where pooling them
                // would give 83.3%.
                sum[k][0] += t.Right();
                sum[k][1] += t.Wrong();
                sum[k][2] += t.Other();
                four[k][0] += m.four[k].Right();
                four[k][1] += m.four[k].Wrong();
            }
            std::cout << "\n";
            ++splits;
        }
    for (int k = 0; k < 2; ++k)
        std::printf(
            "  mean over %d splits, %-7s: whole book %.1f%% right, %.1f%% wrong, other glyphs cast %.1f%%; "
            "four-spell books %.1f%% right, %.1f%% wrong\n",
            splits, k ? "strokes" : "grid", 100 * sum[k][0] / splits, 100 * sum[k][1] / splits,
            100 * sum[k][2] / splits, 100 * four[k][0] / splits, 100 * four[k][1] / splits);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read a value as an
        // option. Whatever follows is taken, even if it starts with dashes; at the end of the line
        // the program exits with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "recognition_accuracy: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--data")
            opt.data = value();
        else if (a == "--content")
            opt.content = value();
        else if (a == "--train")
            opt.train = Subjects(value());
        else if (a == "--test")
            opt.test = Subjects(value());
        else if (a == "--make-runes")
            opt.makeRunes = true;
        else if (a == "--write")
            opt.write = true;
        else if (a == "--cast-time-limit")
            opt.castTimeLimit = std::stof(value());
        else if (a == "--explain")
            opt.explain = value();
        else if (a == "--make-templates")
            opt.makeTemplates = true;
        else if (a == "--templates-per-glyph")
            opt.strokeMaker.templatesPerGlyph = std::stoi(value());
        else if (a == "--stroke-wrong-weight")
            opt.strokeMaker.wrongWeight = std::stod(value());
        else if (a == "--stroke-margin")
            opt.strokeMaker.margin = std::stof(value());
        else if (a == "--stroke-other-weight")
            opt.strokeMaker.otherWeight = std::stod(value());
        else if (a == "--all-splits")
            opt.allSplits = true;
        else if (a == "--hands")
            opt.handsOnly = true;
        else if (a == "--dump-grids")
            opt.dumpGrids = value();
        else if (a == "--wrong-weight")
            opt.wrongWeight = std::stod(value());
        else if (a == "--other-weight")
            opt.otherWeight = std::stod(value());
        else {
            std::cerr << "recognition_accuracy: unknown option " << a << "\n";
            return 2;
        }
    }
    eng::SetLogLevel(eng::LogLevel::Warning);
    std::string error;
    auto set = StrokeSet::Load(opt.data, &error);
    // Missing recordings end the run with status 0, so a machine without them sees a skipped
    // benchmark and not a failed one.
    if (!set) {
        std::cout << "recognition_accuracy: skipped, the recorded drawings are not here (" << error << ")\n";
        return 0;
    }
    ContentDatabase content;
    // Content problems are printed, but the run goes on with what was loaded.
    if (!content.Load(opt.content))
        for (const ContentProblem& p : content.problems()) std::cerr << "content: " << p.Line() << "\n";
    // The modes are tried in a fixed order and the first that ends the program wins, so with
    // `--dump-grids` the later ones are not reached.
    if (!opt.dumpGrids.empty()) {
        app::RecognizeCommand replay(content, {});
        if (opt.castTimeLimit >= 0)
            replay.adjustPlayer = [limit = opt.castTimeLimit](PlayerWizard& p) { p.castTimeLimit = limit; };
        std::ofstream out(opt.dumpGrids);
        for (const Drawing& d : set->drawings()) {
            const app::RecognizeResult r = replay.Recognize(StrokeSet::OnScreen(d));
            // One line per drawing: subject, speed, gesture, repetition, 1 or 0 for traced, then
            // the rows of the grid joined without separators.
            out << d.subject << " " << d.speed << " " << d.gesture << " " << d.rep << " " << (r.traced ? 1 : 0) << " ";
            for (const std::string& row : r.trace.ToRows()) out << row;
            out << "\n";
        }
        std::cout << "grids written to " << opt.dumpGrids << "\n";
        return 0;
    }
    if (opt.allSplits) return AllSplits(opt, *set);
    if (opt.makeRunes) {
        // MakeRunes comes before MakeTemplates on purpose: when both are asked for with `--write`,
        // the content has been reloaded by then and the templates are made for the glyphs just
        // chosen. Without `--write`, or on an error, the program ends here.
        int status = MakeRunes(opt, *set, content);
        if (status != 0 || !opt.write) return status;
    }

    if (!opt.explain.empty()) {
        // Why drawings of one glyph fail or cast another spell: each such held-out drawing's scores per spell.
        auto all = *app::RecognizeCommand::ChooseBook(content, "all", nullptr);
        for (const Replay& r : ReplayAll(*set, opt.test, MakeGame(content, all, Recognizer::Strokes, -1), nullptr)) {
            if (r.drawing->gesture != opt.explain) continue;
            std::cout << r.drawing->subject << " " << r.drawing->speed << " " << r.drawing->rep << " " << r.result
                      << " " << r.spell << ":";
            // Each spell is printed as score/threshold, so a failed drawing shows how far it fell
            // short and a wrong cast shows which spell overtook the right one.
            for (size_t s = 0; s < all.size(); ++s)
                std::printf(" %s %.3f/%.3f", all[s]->name.c_str(), static_cast<double>(r.raw[s]),
                            static_cast<double>(Threshold(*all[s], Recognizer::Strokes)));
            std::cout << "\n";
        }
        return 0;
    }
    if (opt.makeTemplates) {
        int status = MakeTemplates(opt, *set, content);
        if (status != 0 || !opt.write) return status;
    }

    auto book = app::RecognizeCommand::ChooseBook(content, "all", &error);
    std::vector<std::string> shippedGlyphs;
    std::map<std::string, std::string> spellOfGlyph = SpellOfGlyph(content, *book, &shippedGlyphs);
    const std::vector<std::string> glyphs = set->Gestures();
    // Handled before the baseline is built, since that step compares the training drawings pair by
    // pair and this report does not use it.
    if (opt.handsOnly) {
        HandMeasure(content, *book, spellOfGlyph, opt.castTimeLimit).Print(*set, opt.test);
        return 0;
    }
    DollarOneRecognizer baseline = MakeBaseline(*set, shippedGlyphs, opt.train);

    std::cout << "Rune recognition, grid and strokes side by side, every shipped player spell in the book ("
              << book->size() << " spells); runes, stroke templates and thresholds as shipped, made from participants "
              << Join(opt.train) << "\n";
    // The sub-book check is asked for here and not in the second call, which spares replaying the
    // tuning participants' drawings once more per recogniser.
    Measured held = Measure(*set, opt.test, content, *book, spellOfGlyph, &baseline, opt.castTimeLimit, true);
    Print("HELD OUT: participants " + Join(opt.test) + " (never seen by the tuning)", held, glyphs, spellOfGlyph,
          book->size());
    Measured seen = Measure(*set, opt.train, content, *book, spellOfGlyph, &baseline, opt.castTimeLimit, false);
    Print("for reference, the tuning's own participants " + Join(opt.train), seen, glyphs, spellOfGlyph, book->size());
    HandMeasure(content, *book, spellOfGlyph, opt.castTimeLimit).Print(*set, opt.test);
    return 0;
}

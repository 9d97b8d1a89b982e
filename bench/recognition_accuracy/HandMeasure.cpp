/*
 * Measures how often the game's stroke recognition casts the right spell when drawings are
 * reversed or tilted. Drawings are altered in capture coordinates first, then placed on screen by
 * StrokeSet::OnScreen and replayed through app::RecognizeCommand, and Tally turns the outcomes
 * into counts. The tilted measure first offers some of a subject's drawings to a RuneAttuner and
 * scores only the others. Print runs the conditions in turn and writes one line for each.
 */
#include "bench/recognition_accuracy/HandMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/AttuneCommand.h"
#include "app/RecognizeCommand.h"
#include "game/catalogue/Spell.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/tracing/RuneAttuner.h"

namespace {

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

HandMeasure::HandMeasure(const ContentDatabase& content, std::vector<std::shared_ptr<Spell>> book,
                         std::map<std::string, std::string> spellOfGlyph, float castTimeLimit)
    : content_(content),
      book_(std::move(book)),
      spellOfGlyph_(std::move(spellOfGlyph)),
      castTimeLimit_(castTimeLimit) {}

// Needs at least one point, since the last point's time is read; StrokeSet::Load refuses drawings
// without points.
Drawing HandMeasure::Reversed(const Drawing& d) {
    Drawing r = d;
    std::reverse(r.points.begin(), r.points.end());
    // The finger meets the same points at the same pace, from the last one on.
    const float end = d.points.back().t;
    // Times must still rise after the reversal: 0, 40, 100 are now in the order 100, 40, 0 and
    // become 0, 60, 100.
    for (app::StrokePoint& p : r.points) p.t = end - p.t;
    return r;
}

Drawing HandMeasure::Turned(const Drawing& d, float degrees) {
    const auto [centreX, centreY] = StrokeSet::Centre(d);
    const double cx = centreX, cy = centreY, a = degrees * 3.14159265358979 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    Drawing t = d;
    // The capture's y runs down, so anticlockwise on screen turns y the other way.
    for (app::StrokePoint& p : t.points) {
        // At 90 degrees a point 10 to the right of the centre lands 10 above it, at cy - 10, which
        // is anticlockwise as seen.
        const double x = p.x - cx, y = p.y - cy;
        p.x = static_cast<float>(cx + x * c + y * s);
        p.y = static_cast<float>(cy - x * s + y * c);
    }
    return t;
}

// Gestures without a spell in the map are left out entirely. A drawing that casts nothing still
// counts in `drawings`, so the shares need not add up to 100%: of 10 drawings with 7 own and 1
// wrong, 2 cast neither.
void HandMeasure::Tally(Figures& f, const std::string& gesture, const std::string& result,
                        const std::string& spell) const {
    auto own = spellOfGlyph_.find(gesture);
    if (own == spellOfGlyph_.end()) return;
    ++f.drawings;
    // A cast stopped by low magic still shows which spell was recognised, so it counts as a cast.
    const bool cast = result == "cast" || result == "low-magic";
    f.own += cast && spell == own->second;
    f.wrong += cast && spell != own->second;
}

HandMeasure::Figures HandMeasure::AsDrawn(const StrokeSet& set, const std::vector<int>& subjects, bool reversed) const {
    app::RecognizeCommand game(content_, book_);
    game.adjustPlayer = [limit = castTimeLimit_](PlayerWizard& p) {
        p.trace.method = TraceRecognizer::Method::Strokes;
        // A negative limit leaves the player's own cast time limit in place.
        if (limit >= 0) p.castTimeLimit = limit;
    };
    Figures f;
    for (const Drawing& d : set.drawings()) {
        if (!Has(subjects, d.subject) || !spellOfGlyph_.count(d.gesture)) continue;
        const app::RecognizeResult r = game.Recognize(StrokeSet::OnScreen(reversed ? Reversed(d) : d));
        Tally(f, d.gesture, r.result, r.spell);
    }
    return f;
}

HandMeasure::Figures HandMeasure::Slanted(const StrokeSet& set, const std::vector<int>& subjects, float degrees,
                                          bool attune) const {
    Figures f;
    for (int subject : subjects) {
        // A fresh attuner for each subject keeps one person's attuning from helping another.
        RuneAttuner attuner(book_, RuneAttunement{});
        std::vector<const Drawing*> offered;
        for (const auto& [glyph, spell] : spellOfGlyph_) {
            std::vector<const Drawing*> mine;
            for (const Drawing& d : set.drawings())
                if (d.subject == subject && d.gesture == glyph) mine.push_back(&d);
            // One of each speed first, as a player attuning draws at their own pace; then the rest in order.
            std::stable_sort(mine.begin(), mine.end(),
                             [](const Drawing* a, const Drawing* b) { return a->rep < b->rep; });
            for (const Drawing* d : mine) {
                offered.push_back(d);
                // Offered with the same turn as the drawings scored later, so the attuner learns
                // the slanted hand.
                const RuneAttuner::Reading r =
                    attuner.Offer(spell, app::AttuneCommand::FingerPoints(StrokeSet::OnScreen(Turned(*d, degrees))));
                (r.kept ? f.attuneKept : f.attuneRefused) += 1;
                // Drawings after this point were not offered and stay available for scoring.
                if (r.attuned) break;
            }
        }
        app::RecognizeCommand game(content_, book_);
        game.adjustPlayer = [limit = castTimeLimit_](PlayerWizard& p) {
            p.trace.method = TraceRecognizer::Method::Strokes;
            if (limit >= 0) p.castTimeLimit = limit;
        };
        // Attuning runs above even when `attune` is false, so that both conditions leave out the
        // same drawings and their figures can be compared.
        if (attune) game.attunement = std::make_shared<const RuneAttunement>(attuner.attunement());
        for (const Drawing& d : set.drawings()) {
            // Compares addresses within the set, so a refused drawing is left out as well as a
            // kept one.
            if (d.subject != subject || std::count(offered.begin(), offered.end(), &d)) continue;
            const app::RecognizeResult r = game.Recognize(StrokeSet::OnScreen(Turned(d, degrees)));
            Tally(f, d.gesture, r.result, r.spell);
        }
    }
    // The unattuned run did not use these counts; zeroing them makes Print drop the attuning note.
    if (!attune) f.attuneKept = f.attuneRefused = 0;
    return f;
}

void HandMeasure::Print(const StrokeSet& set, const std::vector<int>& subjects) const {
    auto line = [](const char* what, const Figures& f) {
        std::printf("  %-58s %5ld drawings: %5.1f%% cast their spell, %4.1f%% a wrong one", what, f.drawings,
                    100 * f.Right(), 100 * f.Wrong());
        if (f.attuneKept + f.attuneRefused)
            std::printf(" (attuning kept %ld drawings, refused %ld)", f.attuneKept, f.attuneRefused);
        std::printf("\n");
    };
    std::printf("\nHANDS THAT DRAW OTHERWISE (strokes, every shipped spell in the book, held-out participants):\n");
    line("as the guide shows them", AsDrawn(set, subjects, false));
    line("each traced from its other end", AsDrawn(set, subjects, true));
    for (float degrees : {35.0f, -35.0f}) {
        char what[96];
        std::snprintf(what, sizeof what, "turned %+.0f degrees, not attuned", degrees);
        line(what, Slanted(set, subjects, degrees, false));
        std::snprintf(what, sizeof what, "turned %+.0f degrees, attuned with three of their drawings", degrees);
        line(what, Slanted(set, subjects, degrees, true));
    }
}

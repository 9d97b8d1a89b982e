#include "game/combat/tracing/RuneAttuner.h"

#include <algorithm>
#include <cmath>

#include "game/catalogue/Spell.h"
#include "game/catalogue/runes/StrokeShape.h"

RuneAttuner::RuneAttuner(std::vector<std::shared_ptr<Spell>> shipped, RuneAttunement attunement)
    : shipped_(std::move(shipped)), attunement_(std::move(attunement)) {}

float RuneAttuner::Score(const StrokeMatcher::Shape& trace, const StrokeMatcher::Shape* upright, const Spell& spell,
                         const RuneAttunement* attunement) {
    float best = -1.0f;
    if (const RuneStrokes* strokes = spell.traceStrokes.get(); strokes && !strokes->templates.empty())
        best = StrokeMatcher::BestSimilarity(upright ? *upright : trace, *strokes);
    if (attunement)
        if (const auto* own = attunement->Of(spell.name))
            for (const StrokeMatcher::Shape& s : *own) best = std::max(best, StrokeMatcher::Similarity(trace, s));
    return best;
}

RuneAttuner::Reading RuneAttuner::Offer(const std::string& spell, const std::vector<eng::Vec2>& points) {
    Reading r;
    if (keptFor_ != spell) {
        keptFor_ = spell;
        kept_.clear();
        keptSlants_.clear();
    }
    auto own = std::find_if(shipped_.begin(), shipped_.end(), [&](const auto& s) { return s && s->name == spell; });
    if (own == shipped_.end()) {
        r.message = "No such spell to attune";
        return r;
    }
    r.shape = StrokeMatcher::Prepare(points);
    if (!r.shape) {
        r.message = "Too small to read: draw the whole rune";
        return r;
    }
    // The drawing's lean: the turn that reads it best as its own shipped rune, the smaller turn on equal scores.
    // Its own spell is read by its shipped runes only: the drawings being replaced have no say in it.
    StrokeMatcher::Shape upright = *r.shape;
    r.score = Score(*r.shape, nullptr, **own, nullptr);
    for (float step = kSlantStep; step <= RuneAttunement::kMostSlant + 1e-3f; step += kSlantStep)
        for (float lean : {step, -step}) {
            const std::optional<StrokeMatcher::Shape> turned =
                StrokeMatcher::Prepare(StrokeShape::Turned(points, -lean));
            if (!turned) continue;
            const float score = Score(*turned, nullptr, **own, nullptr);
            if (score > r.score) {
                r.score = score;
                r.slant = lean;
                upright = *turned;
            }
        }
    // Every other spell is read as it will be once this drawing is kept: its shipped runes against the drawing
    // with the same lean taken out, its attuned drawings against the drawing as drawn.
    float rival = -1.0f;
    for (const auto& other : shipped_) {
        if (!other || other->name == spell || !other->traceStrokes) continue;
        const float score =
            std::max(Score(*r.shape, &upright, *other, &attunement_), Score(*r.shape, nullptr, *other, nullptr));
        if (score > other->traceStrokes->threshold && score > r.score && score > rival) {
            rival = score;
            r.readsAs = other->name;
        }
    }
    if (!r.readsAs.empty()) {
        r.message = "That reads as " + r.readsAs + ": draw " + spell + "'s rune again";
        return r;
    }
    if (!attunement_.bySpell.count(spell) && attunement_.bySpell.size() >= RuneAttunement::kMostRunes) {
        r.message = "No more runes can be attuned";
        return r;
    }
    r.kept = true;
    kept_.push_back(*r.shape);
    keptSlants_.push_back(r.slant);
    if (kept_.size() < RuneAttunement::kDrawingsPerRune) return r;
    attunement_.bySpell[spell] = std::move(kept_);
    std::sort(keptSlants_.begin(), keptSlants_.end());
    attunement_.slantBySpell[spell] = keptSlants_[keptSlants_.size() / 2];
    kept_.clear();
    keptSlants_.clear();
    r.attuned = true;
    return r;
}

void RuneAttuner::Forget(const std::string& spell) {
    attunement_.bySpell.erase(spell);
    attunement_.slantBySpell.erase(spell);
    if (keptFor_ != spell) return;
    kept_.clear();
    keptSlants_.clear();
}

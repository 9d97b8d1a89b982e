// Attuning a spell's rune to the player's hand: each drawing is read against every shipped spell and the player's
// other attuned runes, and kept only when it reads as its own spell at least as well as as any other, so an
// attuned rune can never make another spell cast in its place. The screen and `runes attune` both attune here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/catalogue/runes/RuneAttunement.h"
#include "game/combat/tracing/StrokeMatcher.h"

class Spell;

class RuneAttuner {
public:
    struct Reading {
        bool kept = false;
        float score = -1;     // how well it reads as its own spell, its lean taken out (below 0: not at all)
        float slant = 0;      // how far it leans from the guide's rune, degrees anticlockwise
        std::string readsAs;  // the other spell it reads as better, when refused for that
        std::string message;  // for the player, when refused
        std::optional<StrokeMatcher::Shape> shape;
        bool attuned = false;  // this drawing was the last one needed: the spell's rune is now the player's
    };

    // `shipped`: every spell a player may learn, with its shipped templates; `attunement`: the player's so far.
    RuneAttuner(std::vector<std::shared_ptr<Spell>> shipped, RuneAttunement attunement);

    // Reads one drawing (any units, x right and y up) of `spell`'s rune, and keeps it for the attuning when it
    // reads as its own. The kDrawingsPerRune-th kept drawing attunes the spell: the kept drawings become its own
    // templates (in place of any earlier ones) and the next drawing begins a new attuning.
    Reading Offer(const std::string& spell, const std::vector<eng::Vec2>& points);
    // The spell reads by its shipped templates alone again.
    void Forget(const std::string& spell);

    const RuneAttunement& attunement() const { return attunement_; }
    size_t keptCount() const { return kept_.size(); }

    // A spell's score for a prepared trace as recognition gives it: the best of its shipped templates (either end
    // where the rune allows), read against `upright` (the trace with the hand's lean taken out) when given, and its
    // attuned drawings read against the trace as drawn; -1 without any.
    static float Score(const StrokeMatcher::Shape& trace, const StrokeMatcher::Shape* upright, const Spell& spell,
                       const RuneAttunement* attunement);
    // Leans tried when a drawing's lean is found, degrees apart.
    static constexpr float kSlantStep = 5.0f;

private:
    std::vector<std::shared_ptr<Spell>> shipped_;
    RuneAttunement attunement_;
    std::string keptFor_;
    std::vector<StrokeMatcher::Shape> kept_;
    std::vector<float> keptSlants_;
};

// How the stroke recognizer serves hands that do not draw as the guide shows: every held-out drawing traced from
// its other end, and a slanted hand (every drawing turned) before and after attuning each rune with three of that
// person's own drawings, as the spell book's attune screen takes them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/recognition_accuracy/StrokeSet.h"

class ContentDatabase;
class Spell;

class HandMeasure {
public:
    struct Figures {
        long drawings = 0, own = 0, wrong = 0;
        long attuneKept = 0, attuneRefused = 0;
        double Right() const { return drawings ? static_cast<double>(own) / static_cast<double>(drawings) : 0; }
        double Wrong() const { return drawings ? static_cast<double>(wrong) / static_cast<double>(drawings) : 0; }
    };

    HandMeasure(const ContentDatabase& content, std::vector<std::shared_ptr<Spell>> book,
                std::map<std::string, std::string> spellOfGlyph, float castTimeLimit);

    static Drawing Reversed(const Drawing& d);
    static Drawing Turned(const Drawing& d, float degrees);  // about its box centre, anticlockwise as seen

    // The drawings of `subjects` as the guide shows them and from their other end.
    Figures AsDrawn(const StrokeSet& set, const std::vector<int>& subjects, bool reversed) const;
    // Each subject's drawings turned by `degrees`: the first drawing of each speed of every rune (and, for a
    // refused one, the next until three are kept) attune that subject's save; the others are then recognised.
    // With `attune` false, the same other drawings without attuning, for comparison.
    Figures Slanted(const StrokeSet& set, const std::vector<int>& subjects, float degrees, bool attune) const;

    // Prints the figures of every condition, held-out participants first.
    void Print(const StrokeSet& set, const std::vector<int>& subjects) const;

private:
    void Tally(Figures& f, const std::string& gesture, const std::string& result, const std::string& spell) const;

    const ContentDatabase& content_;
    std::vector<std::shared_ptr<Spell>> book_;
    std::map<std::string, std::string> spellOfGlyph_;
    float castTimeLimit_;
};

// `runes content check`: loads a content folder and applies the rules the game relies on (loot weights, room
// sequences, references, unique names, runes that stay apart, ...). Problems read "file: entry: rule".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Texture2D.h"
#include "game/catalogue/content/ContentDatabase.h"

struct ContentCheckResult {
    std::vector<ContentProblem> problems;
    // What the game settles itself but a designer should know (runes kept to one drawing direction).
    std::vector<ContentProblem> notes;
    std::vector<std::pair<std::string, size_t>> counts;  // what was loaded, by kind
    bool ok() const { return problems.empty(); }
    // "12 items, 10 potions, ...; 0 problems"
    std::string Summary() const;
};

class ContentCheck {
public:
    // Loads the folder and checks it.
    static ContentCheckResult Run(const std::string& folder);
    // The rules over loaded content (the loader's own problems are not repeated here).
    static std::vector<ContentProblem> CheckRules(const ContentDatabase& db);
    // The spells whose runes would be mistaken for another spell's if read from their end: the pairs the game
    // keeps to the guide's direction.
    static std::vector<ContentProblem> ReversedRunePairs(const ContentDatabase& db);
    // The recogniser's score: the share of the 256 cells whose alpha is equal in both grids.
    static float RuneScore(const eng::Texture2D& a, const eng::Texture2D& b);
    // The sixteen one-stroke glyphs a rune may be drawn after.
    static const std::vector<std::string>& Glyphs();
};

// How the game puts a rune glyph into words for the player, and which shape words name which glyphs. Tutorial
// lines write a spell's rune as %rune:SPELL% and get these words, so a line cannot teach a shape the spell lacks.
#pragma once

#include <string>
#include <vector>

class GlyphWords {
public:
    // "a caret (Λ)" for "caret"; a glyph without words of its own reads as its name with an article.
    static std::string Describe(const std::string& glyph);
    // The glyphs a shape word can stand for ("V" → v, "bracket" → both square brackets), matched without case;
    // empty for a word that names no shape.
    static std::vector<std::string> GlyphsNamedBy(const std::string& word);
    // The placeholder a tutorial line uses for a spell's rune: "%rune:" + spell + "%".
    static constexpr const char* kRunePrefix = "rune:";
};

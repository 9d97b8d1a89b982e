/*
 * Looks up rune glyphs in one fixed table, in both directions: from a glyph to the phrase a line
 * uses, and from a shape word to the glyphs it may mean. A glyph missing from the table still gets
 * a phrase made from its name, but no word leads back to it.
 */
#include "game/catalogue/runes/GlyphWords.h"

#include <algorithm>
#include <cctype>

namespace {

struct GlyphSaying {
    const char* glyph;
    const char* words;                // as a line says it, article first
    std::vector<const char*> shapes;  // single words that name this shape, lower case
};

// The symbols are drawn as the spell book's rune diagram draws the stroke.
const std::vector<GlyphSaying>& Sayings() {
    // Built on the first call and shared by both lookups; a word may stand in several rows.
    static const std::vector<GlyphSaying> sayings = {
        {"arrow", "an arrow", {"arrow"}},
        {"caret", "a caret (\xCE\x9B)", {"caret", "\xCE\x9B", "^"}},
        {"check", "a check mark", {"check", "tick"}},
        {"circle", "a circle", {"circle", "ring"}},
        {"delete_mark", "a delete mark", {"delete"}},
        {"left_curly_brace", "a left curly brace ({)", {"brace", "{"}},
        {"left_sq_bracket", "a left square bracket ([)", {"bracket", "["}},
        {"pigtail", "a pigtail loop", {"pigtail", "loop"}},
        {"question_mark", "a question mark (?)", {"question", "?"}},
        {"rectangle", "a rectangle", {"rectangle", "square", "box"}},
        {"right_curly_brace", "a right curly brace (})", {"brace", "}"}},
        {"right_sq_bracket", "a right square bracket (])", {"bracket", "]"}},
        {"star", "a five-pointed star", {"star"}},
        {"triangle", "a triangle", {"triangle"}},
        {"v", "a V", {"v"}},
        {"x", "an X", {"x", "cross"}},
    };
    return sayings;
}

std::string Lower(std::string text) {
    // The cast matters: std::tolower is undefined for negative values, which the bytes of a
    // non-ASCII letter can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string GlyphWords::Describe(const std::string& glyph) {
    for (const GlyphSaying& s : Sayings())
        if (glyph == s.glyph) return s.words;
    // A name such as "left_hook" would read "a left hook".
    std::string name = glyph;
    std::replace(name.begin(), name.end(), '_', ' ');
    return "a " + name;
}

std::vector<std::string> GlyphWords::GlyphsNamedBy(const std::string& word) {
    const std::string wanted = Lower(word);
    std::vector<std::string> glyphs;
    // Results come in table order: "Bracket" gives left_sq_bracket, then right_sq_bracket.
    for (const GlyphSaying& s : Sayings())
        if (std::find(s.shapes.begin(), s.shapes.end(), wanted) != s.shapes.end()) glyphs.push_back(s.glyph);
    return glyphs;
}

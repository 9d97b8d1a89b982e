#include "game/catalogue/runes/RuneReversal.h"

#include <algorithm>

#include "game/catalogue/runes/StrokeShape.h"

namespace {

// The best score of `drawing` against the templates of `rune` read from their end.
float ReversalScore(const RuneStrokes::Shape& drawing, const RuneStrokes& rune) {
    float best = -1.0f;
    for (const RuneStrokes::Shape& t : rune.templates)
        best = std::max(best, StrokeShape::ReversedSimilarity(drawing, t));
    return best;
}

// The best score of the rune's template `own` against the rune's other templates, as the rune reads it.
float ReversalOwnScore(size_t own, const RuneStrokes& rune) {
    float best = -1.0f;
    for (size_t i = 0; i < rune.templates.size(); ++i) {
        if (i == own) continue;
        best = std::max(best, StrokeShape::Similarity(rune.templates[own], rune.templates[i]));
        if (rune.eitherEnd)
            best = std::max(best, StrokeShape::ReversedSimilarity(rune.templates[own], rune.templates[i]));
    }
    return best;
}

}  // namespace

std::vector<RuneReversal::Pair> RuneReversal::ConfusedPairs(const std::vector<Glyph>& glyphs) {
    // The templates are people's drawings: a pair is confused when one of them, drawn as its own rune, would be
    // read as the other rune drawn from its end, above that rune's threshold and better than its own rune reads it.
    std::vector<Pair> pairs;
    for (const Glyph& reversed : glyphs)
        for (const Glyph& like : glyphs) {
            if (!reversed.strokes || !like.strokes || reversed.strokes == like.strokes || reversed.name == like.name)
                continue;
            float worst = -1.0f;
            for (size_t i = 0; i < like.strokes->templates.size(); ++i) {
                const float score = ReversalScore(like.strokes->templates[i], *reversed.strokes);
                if (score > reversed.strokes->threshold && score > ReversalOwnScore(i, *like.strokes))
                    worst = std::max(worst, score);
            }
            if (worst >= 0) pairs.push_back({reversed.name, like.name, worst});
        }
    return pairs;
}

std::vector<RuneReversal::Pair> RuneReversal::Settle(const std::vector<std::pair<std::string, RuneStrokes*>>& glyphs) {
    std::vector<Glyph> read;
    for (const auto& [name, strokes] : glyphs) read.push_back({name, strokes});
    std::vector<Pair> pairs = ConfusedPairs(read);
    for (const auto& [name, strokes] : glyphs)
        if (strokes)
            strokes->eitherEnd = std::none_of(pairs.begin(), pairs.end(), [&name = name](const Pair& p) {
                return p.reversed == name || p.like == name;
            });
    return pairs;
}

/*
 * Turns the stroke templates JSON into shared RuneStrokes keyed by glyph name, and such glyphs
 * back into JSON text. Read checks the list entry by entry and puts what it refuses into the
 * caller's problem list, so one bad glyph does not cost the others; only a wrong "points" or
 * "glyphs" gives an empty map. Each template is scaled back to unit length on the way in, which
 * makes up for the decimals Write drops.
 */
#include "game/catalogue/content/RuneStrokesFile.h"

#include <cmath>
#include <cstdio>

namespace {

// The rounded numbers of the file no longer have unit length exactly; the matcher's cosine needs it.
bool Normalise(RuneStrokes::Shape& s) {
    double norm = 0;
    for (float v : s) norm += static_cast<double>(v) * v;
    norm = std::sqrt(norm);
    // Written as a negation so that a NaN norm fails as well as a zero one; either way the shape
    // is left as it was.
    if (!(norm > 0) || !std::isfinite(norm)) return false;
    for (float& v : s) v = static_cast<float>(v / norm);
    return true;
}

// Prints five decimals and cuts what adds nothing: 0.50000 becomes 0.5 and 1.00000 becomes 1. The
// loop stops at the decimal point, so 100.00000 keeps its own zeros and ends as 100. A tiny
// negative such as -0.000001 prints as -0.00000, shrinks to -0 and is written as 0.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5f", static_cast<double>(v));
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::map<std::string, std::shared_ptr<RuneStrokes>> RuneStrokesFile::Read(const eng::Json& root,
                                                                          std::vector<Problem>& problems) {
    std::map<std::string, std::shared_ptr<RuneStrokes>> out;
    auto points = root.find("points");
    if (points == root.end() || !points->is_number_integer() || points->get<long long>() != RuneStrokes::kPoints) {
        problems.push_back({"(file)", "\"points\" must be " + std::to_string(RuneStrokes::kPoints) +
                                          ", the points per stroke the game compares"});
        return out;
    }
    auto glyphs = root.find("glyphs");
    if (glyphs == root.end() || !glyphs->is_array()) {
        problems.push_back({"(file)", "\"glyphs\" must be an array"});
        return out;
    }
    for (size_t i = 0; i < glyphs->size(); ++i) {
        const eng::Json& g = (*glyphs)[i];
        std::string label = "glyphs[" + std::to_string(i) + "]";
        if (!g.is_object() || !g.contains("glyph") || !g["glyph"].is_string()) {
            problems.push_back({label, "must be an object with a \"glyph\" name"});
            continue;
        }
        const std::string name = g["glyph"].get<std::string>();
        label = "\"" + name + "\"";
        // An unknown key is reported but does not drop the entry. A misspelt "threshold" therefore
        // gives two problems: the unknown key here and the missing number below.
        for (const auto& [key, value] : g.items())
            if (key != "glyph" && key != "threshold" && key != "templates")
                problems.push_back({label, "unknown key \"" + key + "\""});
        auto strokes = std::make_shared<RuneStrokes>();
        const auto threshold = g.find("threshold");
        if (threshold == g.end() || !threshold->is_number() || !(threshold->get<double>() > -1) ||
            !(threshold->get<double>() < 1)) {
            problems.push_back({label, "\"threshold\" must be a number strictly between -1 and 1"});
            continue;
        }
        strokes->threshold = threshold->get<float>();
        const auto templates = g.find("templates");
        if (templates == g.end() || !templates->is_array() || templates->empty()) {
            problems.push_back({label, "\"templates\" must be a list of one template or more"});
            continue;
        }
        bool good = true;
        // One bad template ends the loop and drops the whole glyph, templates already taken
        // included, so a glyph is never kept with part of its list.
        for (size_t t = 0; t < templates->size() && good; ++t) {
            const eng::Json& flat = (*templates)[t];
            RuneStrokes::Shape s{};
            good = flat.is_array() && flat.size() == s.size();
            // The size test above guards this indexing: with a wrong count `good` is already false
            // and no number is read.
            for (size_t k = 0; good && k < s.size(); ++k) {
                good = flat[k].is_number() && std::isfinite(flat[k].get<double>());
                if (good) s[k] = flat[k].get<float>();
            }
            good = good && Normalise(s);
            if (!good)
                problems.push_back({label, "template " + std::to_string(t) + " must hold " + std::to_string(s.size()) +
                                               " finite numbers, not all 0"});
            else
                strokes->templates.push_back(s);
        }
        if (!good) continue;
        // Only entries that passed are in the map, so a good entry after a bad one of the same
        // name is no duplicate and is taken. For a true duplicate, emplace leaves the first in
        // place.
        if (out.count(name)) problems.push_back({label, "is listed twice; the first entry counts"});
        out.emplace(name, std::move(strokes));
    }
    return out;
}

std::string RuneStrokesFile::Write(const std::vector<std::pair<std::string, RuneStrokes>>& glyphs) {
    std::string s = "{\n  \"points\": " + std::to_string(RuneStrokes::kPoints) + ",\n  \"glyphs\": [";
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const auto& [name, strokes] = glyphs[g];
        // The separator goes before each item but the first, so no comma trails the last one; an
        // empty list still gives a valid empty array.
        s += g ? ",\n" : "\n";
        s += "    {\n      \"glyph\": \"" + name + "\",\n      \"threshold\": " + Number(strokes.threshold) +
             ",\n      \"templates\": [";
        for (size_t t = 0; t < strokes.templates.size(); ++t) {
            s += t ? ",\n        [" : "\n        [";
            for (size_t k = 0; k < strokes.templates[t].size(); ++k)
                s += (k ? ", " : "") + Number(strokes.templates[t][k]);
            s += "]";
        }
        s += "\n      ]\n    }";
    }
    s += "\n  ]\n}\n";
    return s;
}

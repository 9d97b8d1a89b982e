/*
 * Turns a player's rune drawings and their leans into one line of text and back. Encoding rounds
 * the numbers, builds a JSON object with the drawings and the leans under separate keys, and wraps
 * it in Base64. Decoding undoes these steps under size limits: a fault in the whole gives an empty
 * attunement, while a fault in one spell or drawing drops just that part. The leans are read last,
 * because they are looked up by the spells whose drawings were kept.
 */
#include "game/catalogue/runes/AttunementForm.h"

#include <cmath>
#include <optional>

#include "engine/Base64.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Utf8.h"

namespace {

using Shape = RuneStrokes::Shape;

// Four decimals keep a drawing's cosine with itself within 1e-6 of 1, at a third of the length of full floats.
double AttunementRounded(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }

// A stored drawing, made unit length again; none unless it is a list of the shape's size of numbers within -1..1
// whose length is near one (a drawing changed by hand or by damage is no drawing).
std::optional<Shape> ReadAttunedShape(const eng::Json& j) {
    // An empty Shape supplies the expected count, 64 numbers for 32 points, so this check follows
    // kPoints.
    if (!j.is_array() || j.size() != Shape{}.size()) return std::nullopt;
    Shape s{};
    double norm = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!j[i].is_number()) return std::nullopt;
        const double v = j[i].get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1.0) return std::nullopt;
        s[i] = static_cast<float>(v);
        norm += v * v;
    }
    norm = std::sqrt(norm);
    // Rounding moves each of the 64 numbers by at most 0.00005, so the length by at most 0.0004,
    // well inside this margin.
    if (std::fabs(norm - 1.0) > 0.01) return std::nullopt;
    for (float& v : s) v = static_cast<float>(v / norm);
    return s;
}

}  // namespace

std::string AttunementForm::Encode(const RuneAttunement& attunement) {
    eng::Json runes = eng::Json::object(), slants = eng::Json::object();
    for (const auto& [spell, shapes] : attunement.bySpell) {
        // Decode counts a spell without drawings as unreadable, so none is written.
        if (shapes.empty()) continue;
        eng::Json list = eng::Json::array();
        for (const Shape& s : shapes) {
            eng::Json one = eng::Json::array();
            for (float v : s) one.push_back(AttunementRounded(v));
            list.push_back(std::move(one));
        }
        runes[spell] = std::move(list);
        // The lean goes to one decimal, 12.34 as 12.3, and is written just for spells whose
        // drawings were written.
        if (auto it = attunement.slantBySpell.find(spell); it != attunement.slantBySpell.end())
            slants[spell] = std::round(static_cast<double>(it->second) * 10) / 10;
    }
    if (runes.empty()) return "";
    return eng::Base64Encode(eng::JsonDump(eng::Json{{"runes", runes}, {"slants", slants}}));
}

RuneAttunement AttunementForm::Decode(const std::string& stored) {
    RuneAttunement out;
    if (stored.empty()) return out;
    // Checked before decoding, so an oversized value costs no parsing.
    if (stored.size() > RuneAttunement::kMostStoredChars) {
        eng::LogWarning("RuneAttunement: the stored value is longer than any attunement; the runes read unattuned");
        return out;
    }
    std::optional<std::string> text = eng::Base64Decode(stored);
    std::string why;
    std::optional<eng::Json> whole = text && eng::IsValidUtf8(*text) ? eng::JsonParse(*text, &why) : std::nullopt;
    // This points into `whole`, which must stay alive and unchanged while the entries are walked.
    const eng::Json* root = whole && whole->is_object() && whole->contains("runes") ? &(*whole)["runes"] : nullptr;
    if (!root || !root->is_object()) {
        eng::LogWarning("RuneAttunement: the stored value does not read; the runes read unattuned");
        return out;
    }
    size_t skipped = 0;
    for (auto it = root->begin(); it != root->end(); ++it) {
        // The cap counts spells kept, so entries that do not read use up no places.
        if (out.bySpell.size() == RuneAttunement::kMostRunes) break;
        if (it.key().empty() || it.key().size() > RuneAttunement::kMostNameBytes || !it->is_array()) {
            ++skipped;
            continue;
        }
        std::vector<Shape> shapes;
        for (const eng::Json& one : *it) {
            if (shapes.size() == RuneAttunement::kDrawingsPerRune) break;
            // One bad drawing costs the spell that drawing alone; the spell is skipped when none
            // is left.
            if (std::optional<Shape> s = ReadAttunedShape(one)) shapes.push_back(*s);
        }
        if (shapes.empty()) {
            ++skipped;
            continue;
        }
        out.bySpell[it.key()] = std::move(shapes);
    }
    // `whole` holds an object here, since `root` was found in it. A missing or odd lean leaves the
    // spell's drawings in place.
    if (const auto slants = whole->find("slants"); slants != whole->end() && slants->is_object())
        for (const auto& [spell, shapes] : out.bySpell) {
            const auto lean = slants->find(spell);
            if (lean == slants->end() || !lean->is_number()) continue;
            const double degrees = lean->get<double>();
            if (std::isfinite(degrees) && std::fabs(degrees) <= RuneAttunement::kMostSlant)
                out.slantBySpell[spell] = static_cast<float>(degrees);
        }
    if (skipped)
        eng::LogWarning("RuneAttunement: " + std::to_string(skipped) + " spell(s) do not read and are left out");
    return out;
}

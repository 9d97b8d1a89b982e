// The player's own rune drawings come back from the cloud save as Base64 of JSON. Each input is tried as a stored
// value and, Base64-encoded, as the JSON inside one. Whatever reads keeps to the record's limits, and what is read
// comes back the same from its own stored form.
#include <cmath>

#include "engine/Base64.h"
#include "engine/Log.h"
#include "fuzz/FuzzCheck.h"
#include "game/catalogue/runes/AttunementForm.h"
#include "game/catalogue/runes/StrokeShape.h"

namespace {

void CheckLimits(const RuneAttunement& a) {
    FUZZ_CHECK(a.bySpell.size() <= RuneAttunement::kMostRunes);
    for (const auto& [spell, shapes] : a.bySpell) {
        FUZZ_CHECK(!spell.empty() && spell.size() <= RuneAttunement::kMostNameBytes);
        FUZZ_CHECK(!shapes.empty() && shapes.size() <= RuneAttunement::kDrawingsPerRune);
        for (const RuneStrokes::Shape& s : shapes) FUZZ_CHECK(std::fabs(StrokeShape::Similarity(s, s) - 1.0f) < 1e-3f);
    }
    for (const auto& [spell, lean] : a.slantBySpell) FUZZ_CHECK(std::fabs(lean) <= RuneAttunement::kMostSlant);
    FUZZ_CHECK(std::fabs(a.Slant()) <= RuneAttunement::kMostSlant);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::SetLogLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    for (const std::string& stored : {text, eng::Base64Encode(text)}) {
        const RuneAttunement read = AttunementForm::Decode(stored);
        CheckLimits(read);
        const RuneAttunement again = AttunementForm::Decode(AttunementForm::Encode(read));
        CheckLimits(again);
        FUZZ_CHECK(again.bySpell.size() == read.bySpell.size());
        for (const auto& [spell, shapes] : read.bySpell) {
            const auto* back = again.Of(spell);
            FUZZ_CHECK(back && back->size() == shapes.size());
        }
    }
    return 0;
}

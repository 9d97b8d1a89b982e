// The inventory, spell collection and endless unlocks come back from the cloud save as Base64 of JSON. Each
// input is tried as a stored value and, Base64-encoded, as the JSON inside one, so mutations reach the record
// readers. A record that is accepted must come back unchanged from its own stored form. The salvage of a value
// that does not read takes any input; what it keeps is counted, and of a stored form it never keeps more.
#include "engine/Base64.h"
#include "engine/Log.h"
#include "fuzz/FuzzCheck.h"
#include "game/catalogue/StoredForms.h"

namespace {

size_t Entries(const InventorySave& s) {
    return s.IngredientInventory.size() + s.PotionInventory.size() + s.SpellShardInventory.size() +
           s.FamiliarInventory.size() + s.KnownPotions.size();
}
size_t Entries(const SpellSave& s) { return s.PreparedSpells.size() + s.spells.size(); }
size_t Entries(const EndlessModeUnlock& s) { return s.UnlockedStages.size(); }

template <class Record, class Decode, class Encode, class Salvage>
void RoundTrip(const std::string& stored, Decode decode, Encode encode, Salvage salvage) {
    Salvaged<Record> salvaged = salvage(stored);
    FUZZ_CHECK(salvaged.kept == Entries(salvaged.record));
    std::string error;
    std::optional<Record> record = decode(stored, &error);
    if (!record) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    std::optional<Record> again = decode(encode(*record), &error);
    FUZZ_CHECK(again && *again == *record);
    FUZZ_CHECK(salvage(encode(*record)).kept <= Entries(*record));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::SetLogLevel(eng::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    for (const std::string& stored : {text, eng::Base64Encode(text)}) {
        RoundTrip<InventorySave>(
            stored, [](const std::string& s, std::string* e) { return DecodeInventorySave(s, e); },
            [](const InventorySave& r) { return EncodeInventorySave(r); }, SalvageInventorySave);
        RoundTrip<SpellSave>(
            stored, [](const std::string& s, std::string* e) { return DecodeSpellSave(s, e); },
            [](const SpellSave& r) { return EncodeSpellSave(r); }, SalvageSpellSave);
        RoundTrip<EndlessModeUnlock>(
            stored, [](const std::string& s, std::string* e) { return DecodeEndlessModeUnlock(s, e); },
            [](const EndlessModeUnlock& r) { return EncodeEndlessModeUnlock(r); }, SalvageEndlessModeUnlock);
        std::string error;
        StoredFormToText(stored, &error);
    }
    return 0;
}

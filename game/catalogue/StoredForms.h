// The stored forms of the inventory, the spell collection and the endless unlocks: compact JSON with keys in
// field order, its UTF-8 bytes, then standard Base64. Decoding never throws: bad input yields nullopt + reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/catalogue/EndlessModeUnlock.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/SpellSave.h"

eng::Json InventorySaveToJson(const InventorySave& save);
std::optional<InventorySave> InventorySaveFromJson(const eng::Json& json, std::string* error = nullptr);
std::string EncodeInventorySave(const InventorySave& save);
std::optional<InventorySave> DecodeInventorySave(const std::string& stored, std::string* error = nullptr);

eng::Json SpellSaveToJson(const SpellSave& save);
std::optional<SpellSave> SpellSaveFromJson(const eng::Json& json, std::string* error = nullptr);
std::string EncodeSpellSave(const SpellSave& save);
std::optional<SpellSave> DecodeSpellSave(const std::string& stored, std::string* error = nullptr);

eng::Json EndlessModeUnlockToJson(const EndlessModeUnlock& unlock);
std::optional<EndlessModeUnlock> EndlessModeUnlockFromJson(const eng::Json& json, std::string* error = nullptr);
std::string EncodeEndlessModeUnlock(const EndlessModeUnlock& unlock);
std::optional<EndlessModeUnlock> DecodeEndlessModeUnlock(const std::string& stored, std::string* error = nullptr);

// The prepared potion belt: a JSON list of the chosen potions' names in belt order, readable in the save as it is.
// The empty text is the empty belt. Decoding is tolerant: entries that are not names are left out, and only a text
// that is no JSON list at all yields nullopt + reason.
std::string EncodePotionNames(const std::vector<std::string>& names);
std::optional<std::vector<std::string>> DecodePotionNames(const std::string& stored, std::string* error = nullptr);

// What can still be read of a stored record that does not decode as a whole: every entry that reads on its own,
// in its list and in order, and nothing that was guessed. Made for damage of a few bytes (a changed byte, a cut
// end): a Base64 group that does not read spoils only its own three bytes, and an entry with a spoilt byte is
// left out. `kept` counts the entries taken.
template <class Record>
struct Salvaged {
    Record record;
    size_t kept = 0;
};
Salvaged<InventorySave> SalvageInventorySave(const std::string& stored);
Salvaged<SpellSave> SalvageSpellSave(const std::string& stored);
// The stages up to the first flag that does not read; the rest count as locked, as they do before they are won.
Salvaged<EndlessModeUnlock> SalvageEndlessModeUnlock(const std::string& stored);

// The JSON text inside a stored value (Base64, then UTF-8 check), for `runes save show` and diagnostics.
std::optional<std::string> StoredFormToText(const std::string& stored, std::string* error = nullptr);

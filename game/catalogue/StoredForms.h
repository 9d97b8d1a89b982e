// The stored forms of the inventory, the spell collection and the endless unlocks: compact JSON with keys in
// field order, its UTF-8 bytes, then standard Base64. Decoding never throws: bad input yields nullopt + reason.
#pragma once

#include <optional>
#include <string>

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

// The JSON text inside a stored value (Base64, then UTF-8 check), for `runes save show` and diagnostics.
std::optional<std::string> StoredFormToText(const std::string& stored, std::string* error = nullptr);

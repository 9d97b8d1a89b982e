/*
 * Turns the settings record into JSON text and back, and keeps the last decoded result in one
 * shared cache. Current compares the save's text with the cached one and decodes only on a
 * difference; Store writes the new text and leaves the cache to the next Current call.
 */
#include "game/progress/SettingsStore.h"

#include <string>

#include "engine/Json.h"
#include "engine/Log.h"
#include "game/progress/CloudVariables.h"

namespace {

struct SettingsField {
    const char* key;
    bool PlayerSettings::*flag;
};

// Encode and Decode both walk this table, so a new flag is neither stored nor read until it has a
// row. Changing a key makes values stored under the old one fall back to the default.
constexpr SettingsField kSettingsFields[] = {
    {"colourSafe", &PlayerSettings::colourSafe},
    {"leftHanded", &PlayerSettings::leftHanded},
    {"slowWhileTracing", &PlayerSettings::slowWhileTracing},
    {"largeText", &PlayerSettings::largeText},
};

// The last text decoded and what it gave: the save's text changes only when someone writes it.
struct DecodedSettings {
    // Tells "nothing decoded yet" from a cached empty text, which is a valid value.
    bool valid = false;
    std::string text;
    PlayerSettings settings;
};
DecodedSettings g_decodedSettings;

}  // namespace

std::string SettingsStore::Encode(const PlayerSettings& settings) {
    eng::Json out = eng::Json::object();
    for (const SettingsField& f : kSettingsFields) out[f.key] = settings.*f.flag;
    return eng::JsonDump(out);
}

PlayerSettings SettingsStore::Decode(const std::string& text, bool warn) {
    PlayerSettings settings;
    if (text.empty()) return settings;  // never set: a new player's defaults
    if (text.size() > kMostStoredChars) {
        if (warn)
            eng::LogWarning("settings: the stored \"Settings\" value is " + std::to_string(text.size()) +
                            " characters, past the " + std::to_string(kMostStoredChars) + " a record can take; " +
                            "the defaults are used");
        return settings;
    }
    std::string error;
    std::optional<eng::Json> parsed = eng::JsonParse(text, &error);
    if (!parsed || !parsed->is_object()) {
        if (warn)
            eng::LogWarning("settings: the stored \"Settings\" value does not read (" +
                            (parsed ? std::string("not an object") : error) + "); the defaults are used");
        return settings;
    }
    for (const SettingsField& f : kSettingsFields) {
        auto it = parsed->find(f.key);
        if (it != parsed->end() && it->is_boolean()) settings.*f.flag = it->get<bool>();
    }
    return settings;
}

PlayerSettings SettingsStore::Current() {
    const std::string text = CloudVariables::Settings();
    // Text that does not read is cached with its defaults too, so its warning is logged once and
    // not on every call.
    if (!g_decodedSettings.valid || g_decodedSettings.text != text) g_decodedSettings = {true, text, Decode(text)};
    return g_decodedSettings.settings;
}

void SettingsStore::Store(const PlayerSettings& settings) {
    if (settings == Current()) return;
    CloudVariables::SetSettings(Encode(settings));
    CloudVariables::Save();
}

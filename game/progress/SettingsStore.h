// The player's settings in the save: one JSON object in the "Settings" variable, latest write across devices.
// Reading never fails: a field that is missing or of another type keeps its default, and a value that does not
// read at all gives every default (one log line), so a damaged save can never keep the game from starting.
#pragma once

#include <cstddef>
#include <string>

#include "game/progress/PlayerSettings.h"

class SettingsStore {
public:
    // Four flags take about a hundred characters; a stored text past this is damage, not settings.
    static constexpr size_t kMostStoredChars = 4096;

    // The settings the save holds now (the defaults without a save). Cheap enough for every frame: the stored text
    // is decoded again only when it changed.
    static PlayerSettings Current();
    // Writes `settings` into the save and asks for a save.
    static void Store(const PlayerSettings& settings);

    static std::string Encode(const PlayerSettings& settings);
    // Tolerant, as above; `warn` names the problem in the log when the text does not read.
    static PlayerSettings Decode(const std::string& text, bool warn = true);
};

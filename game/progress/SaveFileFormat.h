// The bytes of the local save file: one strict, versioned JSON document. Records are written by their
// catalogue names (items, potions, spells) with the values that differ per held copy; nothing else is read
// back, and a document of another shape or version is refused whole.
#pragma once

#include <optional>
#include <string>

#include "game/progress/Save.h"

class DataManager;

namespace savefile {

inline constexpr const char* kFormat = "runes-save";
inline constexpr int kVersion = 1;

std::string Encode(const Save& save);
// The record, or nullopt with `error`. Names the catalogue lacks (or any, without a catalogue) are left out
// of the lists; the document is still ours.
std::optional<Save> Decode(const std::string& bytes, const DataManager* catalogue, std::string* error);

}  // namespace savefile

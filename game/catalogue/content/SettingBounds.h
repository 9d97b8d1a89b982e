// The range of every number the settings files give (settings.json, scene_dungeon.json), by file, section and
// key. The scene builders read each through ContentEntry::Bounded, which warns and holds the value inside;
// `runes content check` reports a value outside, with the same words, before any scene is built.
#pragma once

#include <string>
#include <vector>

struct SettingBound {
    const char* file;
    const char* entry;  // the section as the reader names it: "run", "camera dungeon"
    const char* key;
    double least;
    double most;
    bool whole = false;   // a count: a whole number
    bool vector = false;  // [x, y, z], each in the range
};

namespace settingbounds {

const std::vector<SettingBound>& All();
// Null when the table has no row for it.
const SettingBound* Find(const std::string& file, const std::string& entry, const std::string& key);

}  // namespace settingbounds

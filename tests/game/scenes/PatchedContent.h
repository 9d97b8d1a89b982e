// The shipped content with one section of one file given other values, loaded from a copy: for the tests of how
// scenes read their settings.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/Json.h"
#include "game/catalogue/content/ContentDatabase.h"

// Loads into `content` the shipped content in which the keys of `values` (a JSON object) replace those of
// `section` in `file`.
inline void LoadPatchedContent(ContentDatabase& content, const char* file, const char* section, const char* values) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("runes_patched_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(ContentDatabase::DefaultFolder(), dir, fs::copy_options::recursive);
    eng::Json json = eng::Json::object();
    if (std::ifstream in(dir / file); in) json = eng::Json::parse(in);
    const eng::Json patch = eng::Json::parse(values);
    for (auto it = patch.begin(); it != patch.end(); ++it) json[section][it.key()] = *it;
    std::ofstream(dir / file) << json.dump();
    content.Load(dir.string());
    fs::remove_all(dir);
}

// Loads into `content` the shipped content with `edit` applied to the JSON of `file`.
inline void LoadEditedContent(ContentDatabase& content, const char* file, const std::function<void(eng::Json&)>& edit) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("runes_edited_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(ContentDatabase::DefaultFolder(), dir, fs::copy_options::recursive);
    eng::Json json = eng::Json::object();
    if (std::ifstream in(dir / file); in) json = eng::Json::parse(in);
    edit(json);
    std::ofstream(dir / file) << json.dump();
    content.Load(dir.string());
    fs::remove_all(dir);
}

// A settings file (settings.json, a scene's own file) read through ContentEntry while a scene is built: a value
// of the wrong type, a number past its range or an unknown name is a problem worded as everywhere in the content,
// here one warning line each, and the reader's default stays. The game goes on.
#pragma once

#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/ContentEntry.h"

class SettingsReader {
public:
    // `json` is the file's whole object; null (no such file) reads as empty.
    SettingsReader(const ContentDatabase& db, std::string file, const eng::Json* json);
    // settings.json of `db`.
    explicit SettingsReader(const ContentDatabase& db);
    SettingsReader(const SettingsReader&) = delete;  // its entries report into it
    SettingsReader& operator=(const SettingsReader&) = delete;
    ~SettingsReader();  // logs the problems found

    ContentEntry& File() { return file_; }
    ContentEntry Section(const char* key) { return file_.Section(key); }

private:
    std::vector<ContentProblem> problems_;
    ContentEntry file_;
};

/*
 * Opens a settings file's JSON as a ContentEntry that gathers problems, and logs one warning for
 * each when the reader is destroyed.
 */
#include "game/catalogue/content/SettingsReader.h"

#include "engine/Log.h"
#include "game/catalogue/content/ContentFiles.h"

namespace {

const eng::Json& ObjectOrEmpty(const eng::Json* json) {
    // Static, because the function returns a reference that must outlive the call.
    static const eng::Json kEmpty = eng::Json::object();
    return json && json->is_object() ? *json : kEmpty;
}

}  // namespace

// `problems_` is declared before `file_`, so it exists when `file_` is given it to report into.
SettingsReader::SettingsReader(const ContentDatabase& db, std::string file, const eng::Json* json)
    : file_(problems_, db, std::move(file), "", ObjectOrEmpty(json)) {}

SettingsReader::SettingsReader(const ContentDatabase& db)
    : SettingsReader(db, contentfiles::kSettings, &db.AllSettings()) {}

SettingsReader::~SettingsReader() {
    for (const ContentProblem& p : problems_) eng::LogWarning(p.Line());
}

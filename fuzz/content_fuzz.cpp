// The content reader takes files authors edit by hand. Each input is one content file: its name on the first
// line, its text after. The files read before it stay as shipped, so the names it refers to resolve as in the
// game; the files read after it are left out, which keeps each run short. Loading must end with the content's
// problems listed, never a crash, and the checker's rules must run over the result.
#include <map>

#include "engine/Log.h"
#include "fuzz/FuzzCheck.h"
#include "game/catalogue/content/ContentCheck.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "services/ContentFiles.h"

namespace {

std::vector<std::string> g_order;  // the files in the order the loader reads them
std::map<std::string, std::string> g_shipped;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::SetLogLevel(eng::LogLevel::Error);
    const std::string folder = ContentDatabase::DefaultFolder();
    g_order = ContentDatabase::FileNames();
    g_order.push_back("scene_dungeon.json");
    g_order.push_back("scene_tower.json");
    for (const std::string& name : g_order)
        if (std::optional<std::string> text = svc::ReadContentFile(folder, name)) g_shipped[name] = *text;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::Text(data, size);
    const size_t newline = input.find('\n');
    if (newline == std::string::npos) return 0;
    const std::string name = input.substr(0, newline);
    std::map<std::string, std::string> files;
    bool known = false;
    for (const std::string& before : g_order) {
        if (before == name) {
            known = true;
            break;
        }
        if (auto it = g_shipped.find(before); it != g_shipped.end()) files.insert(*it);
    }
    if (!known) return 0;
    files[name] = input.substr(newline + 1);

    ContentDatabase db;
    const bool clean = db.LoadTexts(files);
    FUZZ_CHECK(clean == db.problems().empty());
    for (const ContentProblem& p : db.problems()) FUZZ_CHECK(!p.file.empty() && !p.rule.empty());
    ContentCheck::CheckRules(db);
    return 0;
}

/*
 * Shows a stored save as aligned text or as one JSON object, and runs the game's start-up without
 * a window to report where it ends up. Both forms of the display go through ShowStore, which opens
 * the store read-only and hands the live service to a callback; the callback walks the variable
 * table and converts each value by the type it holds. The simulation builds a world and its
 * services, loads the start scene and steps it at a fixed rate. Its summary is read through the
 * current world, service and manager instances, so it has to be taken while they are still alive.
 */
#include "app/ProgressCommands.h"

#include <iomanip>
#include <optional>
#include <sstream>
#include <vector>

#include "app/HeadlessServices.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/StoredForms.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/progress/StartupLoader.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/StartScene.h"
#include "services/AnalyticsService.h"
#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "services/LocalFiles.h"

namespace {

// The keys whose text holds an encoded record. Only these are decoded for display; text under
// another key, the potion belt aside, is shown as it is stored.
bool IsRecord(const std::string& key) {
    return key == "Inventory" || key == "UnlockedSpells" || key == "DungeonsUnlocked" || key == "RuneAttunement";
}

// Going through JSON adds the quotes and escapes line breaks, so a stored text cannot spill over
// into a second row of the listing.
std::string Quoted(const std::string& text) { return eng::JsonDump(eng::Json(text)); }

// The belt's names as a list; a text that is no list stays the text it is.
std::optional<eng::Json> BeltList(const std::string& key, const std::string& text) {
    // Nullopt stands both for another key and for a belt that does not decode; in both cases the
    // callers go on to treat the value as text.
    if (key != "PreparedPotions") return std::nullopt;
    std::optional<std::vector<std::string>> names = DecodePotionNames(text);
    if (!names) return std::nullopt;
    eng::Json list = eng::Json::array();
    for (const std::string& name : *names) list.push_back(name);
    return list;
}

// The alternatives are tried in turn and what remains must be a string. A further type in
// CloudValue needs its own branch here and in ValueJson, or std::get throws.
std::string ShowValue(const std::string& key, const svc::CloudValue& value) {
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* f = std::get_if<float>(&value)) return eng::JsonDump(eng::Json(*f));
    const std::string& text = std::get<std::string>(value);
    if (std::optional<eng::Json> belt = BeltList(key, text)) return eng::JsonDump(*belt);
    // Tested before decoding, so an empty record reads as "nothing stored" and not as one that
    // fails to decode.
    if (!IsRecord(key) || CloudVariables::IsNoRecordText(key, text))
        return Quoted(text) + (IsRecord(key) ? "  (nothing stored)" : "");
    // Both steps write to the same text: parsing runs only if the stored form gave JSON, so the
    // message belongs to the step that failed.
    std::string why;
    std::optional<std::string> json = StoredFormToText(text, &why);
    std::optional<eng::Json> parsed = json ? eng::JsonParse(*json, &why) : std::nullopt;
    if (!parsed) return Quoted(text) + "  (does not decode: " + why + ")";
    return eng::JsonDump(*parsed);
}

const char* PhaseName(StartupLoader::Phase phase) {
    switch (phase) {
        case StartupLoader::Phase::Initialising:
            return "initialising";
        case StartupLoader::Phase::Loading:
            return "loading";
        case StartupLoader::Phase::Done:
            return "done";
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return "initialising";
}

}  // namespace

namespace {

// The counterpart of ShowValue for scripts: the same order of tests, but numbers and booleans keep
// their JSON type and nothing is annotated.
eng::Json ValueJson(const std::string& key, const svc::CloudValue& value) {
    if (auto* i = std::get_if<int32_t>(&value)) return *i;
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* f = std::get_if<float>(&value)) return *f;
    const std::string& text = std::get<std::string>(value);
    if (std::optional<eng::Json> belt = BeltList(key, text)) return *belt;
    if (!IsRecord(key)) return text;
    if (CloudVariables::IsNoRecordText(key, text)) return nullptr;
    std::optional<std::string> json = StoredFormToText(text, nullptr);
    std::optional<eng::Json> parsed = json ? eng::JsonParse(*json, nullptr) : std::nullopt;
    // The raw text is the fallback, so a script meets a string where it would otherwise find the
    // decoded record.
    return parsed ? *parsed : eng::Json(text);
}

// Both forms of `save show` open the store only to read it: showing must not make a save where there is none,
// nor mend or move a damaged one. `show` gets the service and the heading line of the text form.
template <class Show>
int ShowStore(const std::optional<std::string>& dataDirOverride, std::string& err, Show show) {
    const std::string dataDir = svc::ResolveDataDir(dataDirOverride);
    const std::string storePath = svc::DataFilePath(dataDir, svc::CloudSaveService::kStoreFileName);
    const bool exists = svc::FileExists(storePath);
    eng::World world;
    svc::CloudSaveConfig config;
    // The folder is passed on only when the store file is already there. Without it the
    // configuration names no folder, and the heading says that the values are defaults.
    if (exists) config.dataDir = dataDir;
    config.readOnly = true;
    svc::CloudSaveService service(world, config);
    // A store that exists but cannot be read stops here with 1, before the callback runs, so `out`
    // is left untouched.
    if (!service.storeProblem().empty()) {
        err += "runes save show: cannot read " + storePath + ": " + service.storeProblem() + "\n";
        return 1;
    }
    // Must come before the callback, which reads the service by the keys of that table.
    CloudVariables::Service();  // declares the table on this service
    show(service,
         exists ? "# save in " + storePath : "# no save in " + dataDir + "; every variable reads as its default");
    return 0;
}

}  // namespace

namespace app {

int SaveShow(const std::optional<std::string>& dataDirOverride, std::string& out, std::string& err) {
    return ShowStore(dataDirOverride, err, [&](svc::CloudSaveService& service, const std::string& heading) {
        std::ostringstream text;
        // The rows are gathered in a local stream, so the column formatting stays off other output
        // and `out` grows in one step.
        text << heading << "\n";
        for (const svc::CloudVariableDecl& decl : CloudVariables::Table())
            text << std::left << std::setw(26) << decl.key << std::setw(10) << svc::CloudTypeName(decl.type)
                 << ShowValue(decl.key, service.Get(decl.key)) << "\n";
        out += text.str();
    });
}

eng::Json SaveJsonOf(svc::CloudSaveService& service) {
    eng::Json all = eng::Json::object();
    for (const svc::CloudVariableDecl& decl : CloudVariables::Table())
        all[decl.key] = ValueJson(decl.key, service.Get(decl.key));
    return all;
}

int SaveShowJson(const std::optional<std::string>& dataDirOverride, std::string& out, std::string& err) {
    return ShowStore(dataDirOverride, err, [&](svc::CloudSaveService& service, const std::string&) {
        out += eng::JsonDump(SaveJsonOf(service)) + "\n";
    });
}

eng::Json StartupSummary() {
    eng::Json s = eng::Json::object();
    // Each block below stands alone: a missing instance leaves out its keys and the rest is still
    // reported.
    if (eng::World* world = eng::World::CurrentOrNull()) {
        s["frames"] = world->time.frameCount;
        s["scene"] = world->ActiveScene();
    }
    if (StartupLoader* loader = StartupLoader::Instance()) s["startup"] = PhaseName(loader->phase());
    if (svc::CloudSaveService* service = svc::CloudSaveService::Current()) {
        s["signedIn"] = service->IsSignedIn();
        if (!service->notice().empty()) s["saveNotice"] = service->notice();
    }
    if (PlayerDataManager* p = PlayerDataManager::Instance()) {
        s["IsInitialized"] = p->IsInitialized;
        s["PlayerName"] = p->PlayerName;
        s["CrystalCount"] = p->CrystalCount;
        s["StaminaCount"] = p->StaminaCount;
        s["MapFragments"] = p->MapFragments;
        s["UnlockedStages"] = p->UnlockedStages;
        s["IngredientAlternative"] = p->IngredientAlternative;
        // Without unlock data the list stays empty but the key is still written, so a reader can
        // count on it whenever the profile exists.
        eng::Json endless = eng::Json::array();
        if (p->EndlessModeUnlocks)
            for (bool b : p->EndlessModeUnlocks->UnlockedStages) endless.push_back(b);
        s["EndlessModeUnlocks"] = endless;
        s["GameInitialized"] = CloudVariables::GameInitialized();
    }
    if (InventoryManager* inv = InventoryManager::Instance()) {
        const InventorySave& saved = inv->InventorySave;
        auto units = [](const std::vector<ItemSave>& list) {
            int64_t n = 0;  // a sum of counts each near the 32-bit limit needs the room
            for (const ItemSave& e : list) n += e.count;
            return n;
        };
        s["ingredients"] = units(saved.IngredientInventory);
        // Potions are counted by entry, while the neighbouring lists are summed by units: two
        // ingredient entries with counts 3 and 2 give 5, two potion entries give 2.
        s["potions"] = saved.PotionInventory.size();
        s["shards"] = units(saved.SpellShardInventory);
        s["familiars"] = units(saved.FamiliarInventory);
        s["knownPotions"] = saved.KnownPotions.size();
    }
    if (SpellManager* spells = SpellManager::Instance()) {
        s["spells"] = spells->spellInventory.UnlockedSpells.size();
        s["preparedSpells"] = spells->PreparedSpellBook->spells.size();
    }
    return s;
}

int SimulateStartup(const StartupSimOptions& options, std::string& out, std::string& err) {
    // Refused before a store is opened. Zero is accepted and still gets the single closing step
    // further down.
    if (options.frames < 0) {
        err += "runes sim: --frames must be at least 0\n";
        return 1;
    }
    const ContentDatabase& content = options.content ? *options.content : GameContent::Game();
    eng::World world;
    // Seeded before the scene loads, so random draws made during loading also follow from the
    // seed.
    world.random.Seed(options.seed);
    svc::CloudSaveConfig config;
    config.dataDir = svc::ResolveDataDir(options.dataDir);
    std::ostringstream cloudErr;
    const bool cloudOk = ConfigureCloud(options.cloudPath, config, cloudErr);
    // Copied before the result is checked, so messages from a successful configuration reach the
    // caller too.
    err += cloudErr.str();
    if (!cloudOk) return 1;
    // Declared after the world it refers to, and therefore destroyed before it; keep this order.
    svc::CloudSaveService service(world, config);
    // An unusable store is reported but does not end the run, and the exit code can still be 0.
    if (!service.HasStore()) err += "runes sim: the save in " + config.dataDir + " cannot be used; playing in memory\n";
    svc::LocalAnalytics analytics(svc::DataFilePath(config.dataDir, svc::LocalAnalytics::kFileName));
    RegisterStartScene(world, content);
    world.LoadSceneNow(scenes::kStart);
    // Game time is counted in steps, not by the clock: the default 600 frames are ten seconds of
    // play, however fast they run.
    for (long i = 0; i < options.frames; ++i) world.Step(1.0f / 60.0f);
    // Waits only when signed in. A cloud that stays silent past kSettleMs costs a message, not the
    // exit code.
    if (service.IsSignedIn() && !service.SettleWithCloud(kSettleMs))
        err += "runes sim: the cloud did not answer; what was played waits on this device for the next sign-in\n";
    // The managers reload what the cloud's answer changed at the next frame's end.
    world.Step(1.0f / 60.0f);
    // Taken before Quit, because the summary reads the managers of the running world.
    out += eng::JsonDump(StartupSummary()) + "\n";
    world.Quit();
    return 0;
}

}  // namespace app

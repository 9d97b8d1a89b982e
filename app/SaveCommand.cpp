/*
 * Runs the `runes save` subcommands from outside a game. Each handler answers 2 for a usage error,
 * 1 when a save or file cannot be used, and 0 once its result is in io.out. `show` hands its work
 * to SaveShow or SaveShowJson. The others build a bare World and, except for `file read`, put a
 * CloudSaveService on it through OpenSave, which opens the store for writing only in a restore.
 * That is also the one handler that claims the save folder first.
 */
#include "app/SaveCommand.h"

#include <ctime>
#include <memory>
#include <ostream>

#include "app/Args.h"
#include "app/ProgressCommands.h"
#include "app/SaveFolderClaim.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/World.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/StoredForms.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/SaveFileFormat.h"
#include "game/progress/SaveLoadManager.h"
#include "game/progress/SpellManager.h"
#include "game/scenes/GameContent.h"
#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "services/LocalFiles.h"

namespace app {

namespace {

// Keeps "not given" apart from a given value: with nullopt, the code that receives it picks the
// folder itself.
std::optional<std::string> DataDirOption(const Args& args) {
    if (args.Has("--data-dir")) return args.Get("--data-dir");
    return std::nullopt;
}

// The options of `save <what>`, or a usage error (2) already written.
std::optional<Args> ParseOrExplain(const std::vector<std::string>& argv, const OptionSpec& spec, const char* what,
                                   CommandIO& io) {
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) io.err << "runes save " << what << ": " << error << "\n";
    return args;
}

// The service on the save in `dataDir`, or null with one line in `io.err` when there is no save there or it is not
// one the game can read. `readOnly`: the store is only looked at.
std::unique_ptr<svc::CloudSaveService> OpenSave(eng::World& world, const std::string& dataDir, bool readOnly,
                                                const char* what, CommandIO& io) {
    const std::string storePath = svc::DataFilePath(dataDir, svc::CloudSaveService::kStoreFileName);
    // Looked at before the service is built, so a folder without a store ends here with its own
    // message.
    if (!svc::FileExists(storePath)) {
        io.err << "runes save " << what << ": no save in " << dataDir << "\n";
        return nullptr;
    }
    svc::CloudSaveConfig config;
    config.dataDir = dataDir;
    config.readOnly = readOnly;
    auto service = std::make_unique<svc::CloudSaveService>(world, config);
    // A store problem stops both modes. A writer also needs HasStore() to be true, while a reader
    // goes on without it; in that second case storeProblem() is empty and the message takes its
    // reason from notice().
    if (!service->storeProblem().empty() || (!readOnly && !service->HasStore())) {
        io.err << "runes save " << what << ": cannot use " << storePath << ": "
               << (service->storeProblem().empty() ? service->notice() : service->storeProblem()) << "\n";
        return nullptr;
    }
    CloudVariables::Service();  // declares the table on this service
    return service;
}

// Whole seconds only: 1500 ms gives "1970-01-01 00:00:01 UTC". The buffer starts as "unknown
// time", which stays when gmtime_r cannot convert the value. A four-digit year takes 23 characters
// and the terminator, so 32 leaves room for longer years.
std::string UtcTime(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    char text[32] = "unknown time";
    if (gmtime_r(&seconds, &utc)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// A backed-up value as JSON: a stored record decoded, anything else as stored.
eng::Json BackupValue(const svc::StoredVariable& row) {
    if (auto* i = std::get_if<int64_t>(&row.value)) return *i;
    if (auto* d = std::get_if<double>(&row.value)) return *d;
    const std::string* text = std::get_if<std::string>(&row.value);
    if (!text) return nullptr;
    // Decoding is tried only on rows of type "text" that hold a record; a no-record text is passed
    // on as it is.
    if (row.type != "text" || CloudVariables::IsNoRecordText(row.key, *text)) return *text;
    std::optional<std::string> json = StoredFormToText(*text, nullptr);
    std::optional<eng::Json> parsed = json ? eng::JsonParse(*json, nullptr) : std::nullopt;
    // When either decoding step fails, the stored text itself is shown, so an unreadable record
    // still appears in the listing. That is also why no error text is asked for above.
    return parsed ? *parsed : eng::Json(*text);
}

// LoadGame's outcome is learnt through its delegate: `loaded` turns true only if OnLoad is called.
// The delegate is bound to the object's address, so the object must outlive the load.
struct LoadSeen {
    bool loaded = false;
    void OnLoad() { loaded = true; }
};

// The reference points into an object made in `world`, so it must not be used after that world is
// gone.
template <class T>
T& KeptManager(eng::World& world, const char* name) {
    return world.CreateObject(name)->AddComponent<T>();
}

}  // namespace

int RunSaveShow(const std::vector<std::string>& argv, CommandIO& io) {
    auto args = ParseOrExplain(argv, OptionSpec{{"--data-dir"}, {"--json"}}, "show", io);
    if (!args) return 2;
    std::string out, err;
    int code =
        args->Has("--json") ? SaveShowJson(DataDirOption(*args), out, err) : SaveShow(DataDirOption(*args), out, err);
    // Both texts are passed on whatever the code is, so a warning can go with a successful answer.
    io.out << out;
    io.err << err;
    return code;
}

int RunSaveBackups(const std::vector<std::string>& argv, CommandIO& io) {
    auto args = ParseOrExplain(argv, OptionSpec{{"--data-dir"}, {"--json"}}, "backups", io);
    if (!args) return 2;
    const std::string dataDir = svc::ResolveDataDir(DataDirOption(*args));
    eng::World world;
    auto service = OpenSave(world, dataDir, true, "backups", io);
    if (!service) return 1;
    if (args->Has("--json")) {
        // With no backups this stays an empty list, so a program reading it gets valid JSON and
        // not the "#" line of the plain form. The decoded value appears only here.
        eng::Json list = eng::Json::array();
        for (const svc::CloudBackup& b : service->backups()) {
            eng::Json entry = eng::Json::object();
            entry["name"] = b.name;
            entry["key"] = b.row.key;
            entry["made"] = UtcTime(b.madeMs);
            entry["why"] = b.why;
            entry["value"] = BackupValue(b.row);
            list.push_back(std::move(entry));
        }
        io.out << eng::JsonDump(list) << "\n";
        return 0;
    }
    if (service->backups().empty()) {
        io.out << "# no backups in " << service->storePath() << "\n";
        return 0;
    }
    io.out << "# backups in " << service->storePath() << " (runes save restore NAME brings one back)\n";
    for (const svc::CloudBackup& b : service->backups())
        io.out << b.name << "  " << b.row.key << "  " << UtcTime(b.madeMs) << "  " << b.why << "\n";
    return 0;
}

int RunSaveRestore(const std::vector<std::string>& argv, CommandIO& io) {
    auto args = ParseOrExplain(argv, OptionSpec{{"--data-dir"}, {}}, "restore", io);
    if (!args) return 2;
    // Checked before the folder is claimed, so a missing or extra name touches nothing.
    if (args->positional().size() != 1) {
        io.err << "runes save restore: name one backup (runes save backups lists them)\n";
        return 2;
    }
    const std::string& name = args->positional().front();
    // A restore writes the save: never while a game plays on it.
    const SaveFolderClaim claim(DataDirOption(*args), SaveFolderClaim::WithoutDataDir::PlayersOwn,
                                "runes save restore");
    if (!claim.ok()) {
        io.err << "runes save restore: " << claim.refusal() << "\n";
        return 1;
    }
    // The claim is declared before the world and the service and so is destroyed after them: the
    // folder stays held until the service is gone. Keep that order.
    const std::string& dataDir = claim.dir();
    eng::World world;
    auto service = OpenSave(world, dataDir, false, "restore", io);
    if (!service) return 1;
    std::string error;
    if (!service->Restore(name, &error)) {
        io.err << "runes save restore: " << error << "\n";
        return 1;
    }
    // The process ends soon after this, so the restored value is flushed now, and success is
    // reported only when the flush worked.
    if (!service->FlushNow()) {
        io.err << "runes save restore: the save in " << service->storePath() << " could not be written\n";
        return 1;
    }
    // Relies on a successful Restore having put the replaced value at the end of the list, which
    // runs oldest first.
    const svc::CloudBackup& replaced = service->backups().back();
    io.out << "restored " << name << " into \"" << replaced.row.key << "\"; the value it replaced is kept as backup "
           << replaced.name << "\n";
    return 0;
}

int RunSaveFile(const std::vector<std::string>& argv, CommandIO& io) {
    auto args = ParseOrExplain(argv, OptionSpec{{"--data-dir"}, {}}, "file", io);
    if (!args) return 2;
    const std::vector<std::string>& what = args->positional();
    if (what.size() != 1 || (what[0] != "write" && what[0] != "read")) {
        io.err << "runes save file: say write or read\n";
        return 2;
    }
    const std::string dataDir = svc::ResolveDataDir(DataDirOption(*args));
    eng::World world;
    // The catalogue is filled before any file is handled, because Decode is given it to work with.
    DataManager& catalogue = KeptManager<DataManager>(world, "DataManager");
    GameContent::Game().FillDataManager(catalogue);
    SaveLoadManager& files = KeptManager<SaveLoadManager>(world, "SaveLoadManager");
    // Set before the path is asked for and before any load or save, so that they all use the
    // chosen folder.
    files.persistentDataPath = dataDir;
    const std::string path = files.SaveFilePath();

    if (what[0] == "read") {
        if (!svc::FileExists(path)) {
            io.err << "runes save file: No Game Saved (" << path << ")\n";
            return 1;
        }
        std::string error;
        std::optional<std::string> bytes = svc::ReadWholeFile(path, &error);
        // Decode serves only as a check here and its result is dropped. `error` holds the reason
        // from whichever of the two steps failed.
        if (!bytes || !savefile::Decode(*bytes, &catalogue, &error)) {
            io.err << "runes save file: " << path << " is not a save file of this game (" << error << ")\n";
            return 1;
        }
        LoadSeen seen;
        // Bound before LoadGame, or the call would be missed.
        files.OnLoadDelegate.push_back(LoadDelegate::Bind<&LoadSeen::OnLoad>(&seen));
        files.LoadGame();
        if (!seen.loaded) {
            io.err << "runes save file: " << path << " was not loaded\n";
            return 1;
        }
        // Prints the bytes read before the load, exactly as they were in the file.
        io.out << *bytes;
        return 0;
    }

    // Writing the file only reads the save: nothing in it changes.
    auto service = OpenSave(world, dataDir, true, "file", io);
    if (!service) return 1;
    InventoryManager& inventory = KeptManager<InventoryManager>(world, "InventoryManager");
    SpellManager& spells = KeptManager<SpellManager>(world, "SpellManager");
    // Both managers and the player name are brought up to date first, because SaveGame and
    // CreateSaveGame take no arguments and work from what is already in place.
    inventory.UpdateFromCloud({});
    spells.UpdateFromCloud({});
    files.PlayerName = CloudVariables::PlayerName();
    files.SaveGame();
    const std::string expected = savefile::Encode(files.CreateSaveGame());
    // Success is judged by reading the file back: a missing, cut-off or older file with other
    // contents differs from the expected bytes and counts as not written.
    std::optional<std::string> written = svc::ReadWholeFile(path, nullptr);
    if (!written || *written != expected) {
        io.err << "runes save file: " << path << " could not be written\n";
        return 1;
    }
    io.out << "wrote " << path << "\n";
    return 0;
}

}  // namespace app

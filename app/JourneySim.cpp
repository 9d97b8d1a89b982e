/*
 * Plays a whole journey without a window, or replays a recording of one, and prints the outcome as
 * JSON. JourneySession owns the world, the platform and the services, and both commands run their
 * frames on it. In a journey the RunBot plays the dungeon by itself and lends its finger to the
 * JourneyBot in the tower, while JourneyReport watches after each frame and tells when the goal is
 * reached. A recording holds the seed, a digest of the content, the number of frames and the
 * inputs; to go the same way, a replay must also start from the same save.
 */
#include "app/JourneySim.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "app/Args.h"
#include "app/HeadlessServices.h"
#include "app/JourneyBot.h"
#include "app/ProgressCommands.h"
#include "app/RunBot.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/ButtonPresser.h"
#include "engine/ui/InputField.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/DungeonManager.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/StartScene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/TouchScript.h"
#include "services/CloudSaveService.h"

namespace app {

namespace {

constexpr long kJourneyFramesPerMinute = 60 * 60;
constexpr long kJourneyMostFrames = 120 * kJourneyFramesPerMinute;  // a journey gives up after two hours of play
constexpr const char* kJourneyName = "Merlina";

// What `--until` asks for: a milestone or a number of game minutes.
struct JourneyGoal {
    std::string milestone;  // "dungeon2", "dungeon3", "complete3"; empty with minutes
    long frames = kJourneyMostFrames;
};

// `minutes:45` gives 45 * 3600 = 162000 frames. At most four digits are let through to std::stol,
// so it cannot overflow, and the range is checked after it. An empty result means the text is
// refused.
std::optional<JourneyGoal> ParseJourneyGoal(const std::string& text) {
    if (text == "dungeon2" || text == "dungeon3" || text == "complete3") return JourneyGoal{text, kJourneyMostFrames};
    if (text.rfind("minutes:", 0) == 0) {
        const std::string n = text.substr(8);
        if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        const long minutes = std::stol(n);
        if (minutes < 1 || minutes > 120) return std::nullopt;
        return JourneyGoal{"", minutes * kJourneyFramesPerMinute};
    }
    return std::nullopt;
}

// A digest of the content folder's files, so that a recording is never replayed on other numbers.
std::string ContentDigest(const ContentDatabase& content) {
    // Each byte is mixed in by an xor and a multiplication that wraps at 64 bits, so the order of
    // files and bytes matters. A file's name goes in ahead of its text, but the folder's path does
    // not, so a copy of the content elsewhere gives the same digest. A file that cannot be opened
    // adds its name alone.
    uint64_t h = 1469598103934665603ull;
    for (const std::string& name : ContentDatabase::FileNames()) {
        std::ifstream in(content.folder() + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        for (unsigned char c : name + "\n" + text.str()) h = (h ^ c) * 1099511628211ull;
    }
    std::ostringstream out;
    out << std::hex << h;
    return out.str();
}

// These words go into recordings and come back through TouchScript::Parse in a replay, so they
// must stay words that it reads.
const char* TouchPhaseWord(eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            return "began";
        case eng::TouchPhase::Moved:
            return "moved";
        case eng::TouchPhase::Stationary:
            return "stationary";
        case eng::TouchPhase::Ended:
            return "ended";
        case eng::TouchPhase::Canceled:
            return "canceled";
    }
    return "canceled";
}

// Writes one entry in the form that RunReplaySim() hands to TouchScript::Parse. Finger 0 and a
// touch that is not over the UI are left out, which keeps the usual entry short.
eng::Json InputJson(const plat::ScriptEntry& e) {
    eng::Json j = eng::Json::object();
    j["frame"] = e.frame;
    if (e.kind == "text") {
        j["text"] = e.argument;
        return j;
    }
    j["phase"] = TouchPhaseWord(e.phase);
    j["x"] = e.x;
    j["y"] = e.y;
    if (e.finger != 0) j["finger"] = e.finger;
    if (e.overUI) j["ui"] = true;
    return j;
}

// Follows the journey from outside: each run as it ends, the milestones, crystals in and out.
class JourneyReport {
public:
    JourneyReport(std::ostream& out, const ContentDatabase& content) : out_(out), content_(content) {}

    // Called after each frame. A run begins with the first frame seen in the dungeon scene and
    // ends with the first seen outside it, so a run still going when the journey stops gets no
    // line and is not in `runs_`.
    void Observe(const eng::World& world, long frame, const RunBot& bot) {
        const std::string scene = world.ActiveScene();
        if (const PlayerDataManager* profile = PlayerDataManager::Instance(); profile && profile->IsInitialized) {
            const long crystals = profile->CrystalCount;
            // The first count seen is only a baseline, so crystals already in the save are not
            // taken as earned. After that the net change between frames counts: 100 to 130 adds 30
            // to `earned_`, 130 to 90 adds 40 to `spent_`.
            if (crystalsSeen_ && crystals > crystals_) earned_ += crystals - crystals_;
            if (crystalsSeen_ && crystals < crystals_) spent_ += crystals_ - crystals;
            crystals_ = crystals;
            crystalsSeen_ = true;
        }
        if (scene == scenes::kDungeon) {
            if (!inRun_) StartRun(frame, bot);
            ObserveRun();
        } else if (inRun_) {
            EndRun(frame, bot);
        }
    }

    // The dungeon goals are met on entering; complete3 needs a win, which EndRun() notes once the
    // dungeon scene is left. The numbers are places in the content's list counted from 0, so
    // DungeonId(2) is the third dungeon.
    bool Reached(const JourneyGoal& goal) const {
        if (goal.milestone == "dungeon2") return entered_.count(DungeonId(1)) > 0;
        if (goal.milestone == "dungeon3") return entered_.count(DungeonId(2)) > 0;
        if (goal.milestone == "complete3") return won_.count(DungeonId(2)) > 0;
        return false;
    }

    void Summary(long frames, const RunBot& bot) {
        std::string reached = "dungeon1";
        if (entered_.count(DungeonId(1))) reached = "dungeon2";
        if (entered_.count(DungeonId(2))) reached = "dungeon3";
        if (won_.count(DungeonId(2))) reached = "complete3";
        eng::Json s = eng::Json::object();
        s["reached"] = reached;
        s["gameMinutes"] = static_cast<double>(frames) / kJourneyFramesPerMinute;
        s["runs"] = runs_;
        s["deaths"] = deaths_;
        eng::Json unlocked = eng::Json::array();
        if (const PlayerDataManager* profile = PlayerDataManager::Instance())
            for (const auto& set : content_.dungeons)
                if (set->StageLockLevel <= profile->UnlockedStages) unlocked.push_back(set->DungeonID);
        s["unlocked"] = unlocked;
        eng::Json rates = eng::Json::object();
        // Each dungeon gets a pair, wins and ended runs: [1, 3] is one win in three. Reading
        // through [] gives 0 for a dungeon without an ended run.
        for (const auto& set : content_.dungeons)
            rates[set->DungeonID] = eng::Json::array({won_[set->DungeonID], played_[set->DungeonID]});
        s["winRates"] = rates;
        eng::Json spells = eng::Json::object();
        if (const SpellManager* manager = SpellManager::Instance())
            for (const SpellSaveData& d : manager->spellSave.spells) spells[d.id] = d.level;
        s["spells"] = spells;
        s["crystalsEarned"] = earned_;
        s["crystalsSpent"] = spent_;
        int drunk = 0;
        for (const auto& [name, n] : bot.drunk()) drunk += n;
        s["potionsDrunk"] = drunk;
        const InventoryManager* inventory = InventoryManager::Instance();
        s["recipesKnown"] = inventory ? inventory->InventorySave.KnownPotions.size() : 0;
        out_ << eng::JsonDump(s) << std::endl;
    }

private:
    std::string DungeonId(size_t i) const {
        return i < content_.dungeons.size() ? content_.dungeons[i]->DungeonID : std::string();
    }

    void StartRun(long frame, const RunBot& bot) {
        inRun_ = true;
        startFrame_ = frame;
        died_ = completed_ = false;
        lowest_ = 1;
        rooms_ = 0;
        casts_ = eng::Json::object();
        castsSeen_ = 0;
        // The bot's counts are copied so that EndRun() can take the difference: 2 drunk before and
        // 5 after gives 3 for this run.
        drunkBefore_ = bot.drunk();
        const PlayerDataManager* profile = PlayerDataManager::Instance();
        dungeon_ = profile && profile->SelectedDungeonSet ? profile->SelectedDungeonSet->DungeonID : "";
        // The insertion tells whether the dungeon is new to this journey; journeys played earlier
        // on the same save are not known here.
        firstAttempt_ = entered_.insert(dungeon_).second;
    }

    // Gathers the run's facts while the wizard and the dungeon manager can be asked, since
    // EndRun() is called when the scene has already changed. Death and completion therefore latch:
    // once seen, they stay true until the next StartRun().
    void ObserveRun() {
        if (const PlayerWizard* p = PlayerWizard::Instance()) {
            died_ = died_ || p->health <= 0;
            lowest_ = std::min(lowest_, p->maxHealth > 0 ? p->health / p->maxHealth : 0.0f);
            if (p->lastCast.count > castsSeen_ && p->lastCast.spell) {
                const std::string name = p->lastCast.spell->name;
                casts_[name] = casts_.contains(name) ? casts_[name].get<int>() + 1 : 1;
            }
            // Taken over even when the count falls, so a wizard that counts from the start again
            // is still followed.
            castsSeen_ = p->lastCast.count;
        }
        if (const DungeonManager* run = DungeonManager::Instance()) {
            completed_ = completed_ || run->FinishRoomState == RoomChange::kRunFinished;
            rooms_ = std::max(rooms_, run->TotalRoomCount + 1);
        }
    }

    void EndRun(long frame, const RunBot& bot) {
        inRun_ = false;
        ++runs_;
        const char* outcome = died_ ? "died" : (completed_ ? "completed" : "left");
        if (died_) ++deaths_;
        ++played_[dungeon_];
        // Death outranks completion: a run that saw both is reported as died and is no win.
        if (completed_ && !died_) ++won_[dungeon_];
        eng::Json drunk = eng::Json::object();
        for (const auto& [name, n] : bot.drunk()) {
            auto before = drunkBefore_.find(name);
            const int now = n - (before == drunkBefore_.end() ? 0 : before->second);
            if (now > 0) drunk[name] = now;
        }
        eng::Json line = eng::Json::object();
        line["run"] = runs_;
        line["dungeon"] = dungeon_;
        line["firstAttempt"] = firstAttempt_;
        line["outcome"] = outcome;
        line["rooms"] = rooms_;
        line["started"] = static_cast<double>(startFrame_) / kJourneyFramesPerMinute;
        line["minute"] = static_cast<double>(frame) / kJourneyFramesPerMinute;
        // Health below zero is shown as 0, and the share is rounded to two places: 0.337 becomes
        // 0.34.
        line["lowestHealth"] = std::round(std::max(0.0, static_cast<double>(lowest_)) * 100) / 100;
        line["casts"] = casts_;
        line["drunk"] = drunk;
        out_ << eng::JsonDump(line) << std::endl;
    }

    std::ostream& out_;
    const ContentDatabase& content_;
    bool inRun_ = false;
    bool died_ = false;
    bool completed_ = false;
    bool firstAttempt_ = false;
    float lowest_ = 1;  // the lowest share of the health bar in the run
    int rooms_ = 0;
    long startFrame_ = 0;
    int runs_ = 0;
    int deaths_ = 0;
    long castsSeen_ = 0;
    std::string dungeon_;
    eng::Json casts_ = eng::Json::object();
    std::map<std::string, int> drunkBefore_;
    std::set<std::string> entered_;
    std::map<std::string, int> played_;  // runs that ended
    std::map<std::string, int> won_;
    long crystals_ = 0;
    bool crystalsSeen_ = false;
    long earned_ = 0;
    long spent_ = 0;
};

// The game's start on the folder's save, with the finger that presses as a window's would.
// The end-of-frame hooks run in the order they were added: one before the save service's flush notes a save
// asked for and tells `onSaved` what it is about to write (`written` false), one after it tells `onSaved` once
// that save is written (`written` true).
struct JourneySession {
    // Members are built in the order they are declared, and the hooks depend on it: `beforeFlush`
    // adds its hook before `services` creates the save service, and the hook in the body is added
    // after. Both hooks keep `this`, so a session must stay where it was built. On destruction
    // `services` goes before the world it uses.
    JourneySession(const ContentDatabase& content, const std::optional<std::string>& dataDir, uint64_t seed,
                   const std::string& who, std::ostream& err)
        : platform(world),
          beforeFlush(world.AddEndOfFrameHook([this] {
              svc::CloudSaveService* save = svc::CloudSaveService::Current();
              asked = save && save->SavePending();
              // Told before the write too: a process killed between the write and the note after it still
              // leaves on disk a state it told.
              if (asked && onSaved) onSaved(*save, false);
          })),
          services(world, content, dataDir, who, err) {
        world.AddEndOfFrameHook([this] {
            svc::CloudSaveService* save = svc::CloudSaveService::Current();
            // A save counts as written only if it was pending before the flush and no longer is;
            // `asked` is then cleared, so each frame is judged by itself.
            if (asked && save && !save->SavePending() && onSaved) onSaved(*save, true);
            asked = false;
        });
        world.random.Seed(seed);
    }
    // False when the services are not ready; HeadlessServices has already written the reason, so
    // callers return 1 without a line of their own. The start scene is registered first because
    // the load asks for it by name.
    bool Start(const ContentDatabase& content) {
        if (!services.ready()) return false;
        RegisterStartScene(world, content);
        world.LoadSceneNow(scenes::kStart);
        eng::ButtonPresser::Install(world);
        return true;
    }
    eng::World world;
    plat::HeadlessPlatform platform;
    bool asked = false;
    std::function<void(svc::CloudSaveService&, bool written)> onSaved;
    int beforeFlush = 0;
    HeadlessServices services;
};

}  // namespace

// Returns 2 for bad arguments or a save log that cannot be opened, 1 when the session cannot start
// or an output file fails, and 0 otherwise, even when time runs out before the goal: `reached` in
// the summary tells how far the journey came.
int RunJourneySim(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--data-dir", "--seed", "--until", "--record", "--save-log"}, {"--journey", "--bot", "--verbose"}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    if (!args->Has("--bot")) {
        io.err << "runes sim: --journey is played by the bot; add --bot\n";
        return 2;
    }
    auto seed = args->GetLong("--seed", 1, &error);
    if (!seed) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    std::optional<JourneyGoal> goal = ParseJourneyGoal(args->Has("--until") ? args->Get("--until") : "complete3");
    if (!goal) {
        io.err << "runes sim: --until takes dungeon2, dungeon3, complete3 or minutes:N (N from 1 to 120)\n";
        return 2;
    }
    // Opened before the game starts, so that a log that cannot be kept stops the journey before it plays.
    std::ofstream saveLog;
    const bool logging = args->Has("--save-log");
    if (logging) {
        // Opened for appending, so a journey started again with the same log adds to the notes
        // already there.
        saveLog.open(args->Get("--save-log"), std::ios::binary | std::ios::app);
        if (!saveLog) {
            io.err << "runes sim: cannot open the save log " << args->Get("--save-log") << " to append to\n";
            return 2;
        }
    }
    eng::SetLogLevel(eng::LogLevel::Error);
    const ContentDatabase& content = GameContent::Game();
    JourneySession session(content,
                           args->Has("--data-dir") ? std::optional<std::string>(args->Get("--data-dir")) : std::nullopt,
                           static_cast<uint64_t>(*seed), "runes sim --journey", io.err);
    if (!session.Start(content)) return 1;

    RunBot::Options options;
    options.pressesButtons = false;  // the button presser clicks what a lifted finger leaves
    RunBot finger(session.world, session.platform, content, options);
    JourneyBot tower(session.world, finger, content, kJourneyName);
    eng::Json inputs = eng::Json::array();
    const bool recording = args->Has("--record");
    // Set before the first frame, so the recording holds the finger's inputs from the start.
    if (recording) finger.onInput = [&inputs](const plat::ScriptEntry& e) { inputs.push_back(InputJson(e)); };
    JourneyReport report(io.out, content);
    const bool verbose = args->Has("--verbose");
    std::string lastScene;
    long lastActions = 0;
    eng::World& world = session.world;
    plat::HeadlessPlatform& platform = session.platform;
    // Each save as it is about to be written ({"writing": SAVE}) and once it is ({"written": SAVE}), SAVE as
    // `runes save show --json` prints it, one line each: a journey killed at any moment must restart on the last
    // written save or the one being written.
    if (logging) {
        session.onSaved = [&saveLog](svc::CloudSaveService& save, bool written) {
            eng::Json note = eng::Json::object();
            note[written ? "written" : "writing"] = SaveJsonOf(save);
            // std::endl flushes each note, so a "writing" line has left the process before the
            // save it announces is flushed.
            saveLog << eng::JsonDump(note) << std::endl;
        };
    }
    while (platform.frame() < goal->frames && !report.Reached(*goal)) {
        const std::string scene = world.ActiveScene();
        // The scene is compared with the one before, so an arrival resets the bot once; a reset on
        // every frame would throw away its queued gestures.
        if (scene != lastScene && scene == scenes::kTower) tower.NewVisit();
        if (scene != lastScene && scene == scenes::kDungeon) finger.NewRun();
        lastScene = scene;
        finger.autoplay = scene == scenes::kDungeon;
        // The tower's bot chooses only when the finger has finished its last gesture, and ahead of
        // BeforeFrame(), so the finger already has the choice when it prepares this frame.
        if (!finger.autoplay && !finger.Busy() && scene != scenes::kStart) tower.Decide();
        finger.BeforeFrame();
        if (verbose && finger.actions() != lastActions) {
            lastActions = finger.actions();
            io.err << platform.frame() << " " << scene << " " << finger.lastAction() << "\n";
        }
        platform.RunFrame();
        report.Observe(world, platform.frame(), finger);
    }
    report.Summary(platform.frame(), finger);
    // A failed write leaves the stream failed, so one test here covers the whole journey. The
    // summary has been printed by then.
    if (logging && !saveLog) {
        io.err << "runes sim: could not write the save log " << args->Get("--save-log") << "\n";
        world.Quit();
        return 1;
    }
    if (recording) {
        // The save the journey began on is not part of the recording; a replay plays on the folder
        // named by --data-dir, or on a scratch one without it.
        eng::Json record = eng::Json::object();
        record["seed"] = *seed;
        record["content"] = ContentDigest(content);
        record["frames"] = platform.frame();
        record["inputs"] = inputs;
        std::ofstream out(args->Get("--record"), std::ios::binary | std::ios::trunc);
        out << eng::JsonDump(record) << "\n";
        if (!out) {
            io.err << "runes sim: could not write the recording " << args->Get("--record") << "\n";
            world.Quit();
            return 1;
        }
    }
    world.Quit();
    return 0;
}

int RunReplaySim(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--replay", "--data-dir"}, {}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    std::ifstream in(args->Get("--replay"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto record = eng::JsonParse(text.str());
    // What is read further down with get<> has its type checked here, so a damaged file ends with
    // one line before any game is started.
    if (!in || !record || !record->is_object() || !(*record)["seed"].is_number_integer() ||
        !(*record)["frames"].is_number_integer() || !(*record)["inputs"].is_array() ||
        !(*record)["content"].is_string()) {
        io.err << "runes sim: " << args->Get("--replay") << " is not a recording of a journey\n";
        return 1;
    }
    auto script = plat::TouchScript::Parse(eng::JsonDump((*record)["inputs"]), &error);
    if (!script) {
        io.err << "runes sim: the recording's inputs do not read: " << error << "\n";
        return 1;
    }
    const ContentDatabase& content = GameContent::Game();
    if ((*record)["content"].get<std::string>() != ContentDigest(content)) {
        io.err << "runes sim: the recording was made with other content; it would not play the same\n";
        return 1;
    }
    const long frames = (*record)["frames"].get<long>();
    // The upper limit is the journey's own, 120 * 3600 = 432000 frames, so a recording cannot ask
    // for an endless replay.
    if (frames < 0 || frames > kJourneyMostFrames) {
        io.err << "runes sim: the recording's length is out of range\n";
        return 1;
    }
    eng::SetLogLevel(eng::LogLevel::Error);
    JourneySession session(content,
                           args->Has("--data-dir") ? std::optional<std::string>(args->Get("--data-dir")) : std::nullopt,
                           static_cast<uint64_t>((*record)["seed"].get<long>()), "runes sim --replay", io.err);
    if (!session.Start(content)) return 1;
    const std::vector<plat::ScriptEntry>& entries = script->entries();
    size_t next = 0;
    int typed = 0;
    while (session.platform.frame() < frames) {
        // Hands over everything due by the current frame before that frame runs; several inputs
        // may share one. `next` only moves forward, so entries are expected in frame order: one
        // due at 50 at the front would also hold back one due at 40 behind it.
        for (; next < entries.size() && entries[next].frame <= session.platform.frame(); ++next) {
            const plat::ScriptEntry& e = entries[next];
            if (e.kind == "text") {
                // Text goes to the field in focus. With none in focus it is dropped and not
                // counted, so a `typed` lower than the number of recorded texts shows that the
                // replay went another way.
                if (eng::InputField* field = eng::InputField::Focused(session.world)) {
                    field->Type(e.argument);
                    ++typed;
                }
            } else {
                session.platform.QueueTouch(e);
            }
        }
        session.platform.RunFrame();
    }
    eng::Json summary = eng::Json::object();
    summary["frames"] = session.platform.frame();
    summary["inputs"] = entries.size();
    summary["typed"] = typed;
    io.out << eng::JsonDump(summary) << "\n";
    session.world.Quit();
    return 0;
}

}  // namespace app

/*
 * Plays one dungeon run without a display, from command-line options to a JSON report on io.out.
 * RunDungeonSim checks the options, picks the content and dungeon, builds the world, platform and
 * services, and has BeginRun enter the dungeon through the tower. Each frame then takes three
 * steps in a fixed order: the bot queues its touches, the platform plays the frame, and RunReport
 * compares what it sees with its previous look. The loop stops when the dungeon scene is no longer
 * active or the frame limit is reached, and the report closes with a summary.
 */
#include "app/RunSim.h"

#include <ostream>

#include "app/Args.h"
#include "app/HeadlessServices.h"
#include "app/RunBot.h"
#include "app/TowerSim.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/catalogue/PotionBelt.h"
#include "game/catalogue/SpellBook.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/DungeonManager.h"
#include "game/dungeon/LootIcon.h"
#include "game/dungeon/RestEvent.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/progress/StartupLoader.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/DungeonScene.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/StartScene.h"
#include "game/tower/map/MapUIManager.h"
#include "game/ui/RunResultScreen.h"
#include "game/ui/Tutorial.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/NetworkReachability.h"

namespace app {

namespace {

constexpr long kRunFrames = 60 * 60 * 30;  // a run gives up after 30 minutes of play
constexpr int kEndlessStages = 24;         // the bot leaves an endless run after this many stages

// Follows the run from the outside, room by room, for the report.
class RunReport {
public:
    explicit RunReport(std::ostream& out) : out_(out) {}

    // Call after every frame: rooms, loot panels and tutorials are found by their change since the
    // last call, so one that comes and goes between two calls is not recorded.
    void Observe() {
        DungeonManager* run = DungeonManager::Instance();
        if (!run) return;
        ObserveTutorial();
        // Latched like completed_ below: once seen, a death stays in the report whatever the
        // health reads later.
        if (PlayerWizard* p = PlayerWizard::Instance()) died_ = died_ || p->health <= 0;
        completed_ = completed_ || run->FinishRoomState == RoomChange::kRunFinished;
        // Stands above the closed_ check because the result screen may still come up after the
        // last room was written, and its title has to reach the summary.
        if (RunResultScreen* screen = run->m_ResultScreen.get(); screen && screen->Showing())
            result_ = RunResultScreen::Title(run->runResult().end);
        if (closed_) return;
        if (completed_) {
            // Past the last entry: the room the player was in is the run's last.
            if (room_ >= 0) Emit("completed");
            // Keeps later frames, and Finish, from writing the last room a second time.
            closed_ = true;
            return;
        }
        // A changed count means the previous room is over, so its line goes out before the
        // per-room fields are cleared. When the count goes from 2 to 3, Emit still sees room_ as 2
        // and reports room 3.
        if (room_ < 0 || run->TotalRoomCount != room_) {
            // Loot wins over the event: a "Rest" room that showed a loot panel counts as cleared,
            // not rested.
            if (room_ >= 0) Emit(lootShown_ ? "cleared" : (event_ == "Rest" ? "rested" : "skipped"));
            room_ = run->TotalRoomCount;
            event_.clear();
            lootShown_ = false;
            loot_.clear();
        }
        // The event the room opened with (the boss that follows the altar does not change it).
        if (event_.empty())
            event_ = run->SpawnedEvent || run->m_EntranceAudioID == "Completion" ? run->m_EntranceAudioID : "None";
        eng::GameObject* panel = run->m_LootDisplay.get();
        const bool shown = panel && panel->activeInHierarchy();
        // Loot is copied only on the frame the panel turns from hidden to shown; otherwise a panel
        // the bot reads for 45 frames would add its loot each time.
        if (shown && !panelOpen_) {
            lootShown_ = true;
            for (const Loot& l : run->lastLoot()) {
                loot_.push_back(LootIcon::NameOf(l));
                allLoot_.push_back(LootIcon::NameOf(l));
            }
        }
        panelOpen_ = shown;
    }

    // The last room and the summary, once the run is over.
    void Finish(int crystals) {
        const char* outcome = died_ ? "died" : (completed_ ? "completed" : "left");
        // Writes the room the player was in unless completion already did. It must come before the
        // summary, since Emit also raises the rooms_ count.
        if (!closed_ && room_ >= 0) Emit(died_ ? "died" : "left");
        eng::Json summary = eng::Json::object();
        summary["outcome"] = outcome;
        summary["rooms"] = rooms_;
        summary["loot"] = allLoot_;
        summary["crystals"] = crystals;
        summary["result"] = result_;  // the title of the screen the run ended on, which the bot left by its button
        summary["tutorials"] = tutorials_;
        out_ << eng::JsonDump(summary) << std::endl;
    }

private:
    // Each script the tutorial runner starts during the run, by its content name, once per showing.
    void ObserveTutorial() {
        const Tutorial* tutorial = Tutorial::Instance();
        const bool showing = tutorial && tutorial->InTutorial;
        // A script counts when it starts showing or when another name replaces it without a gap;
        // the same script seen again after a pause is listed again.
        if (showing && (!tutorialShowing_ || tutorial->m_TutorialData.name != tutorialName_)) {
            tutorialName_ = tutorial->m_TutorialData.name;
            tutorials_.push_back(tutorialName_);
        }
        tutorialShowing_ = showing;
    }

    void Emit(const char* outcome) {
        eng::Json line = eng::Json::object();
        line["room"] = room_ + 1;
        line["event"] = event_;
        line["outcome"] = outcome;
        line["loot"] = loot_;
        out_ << eng::JsonDump(line) << std::endl;
        ++rooms_;
    }

    std::ostream& out_;
    // Counted from zero as TotalRoomCount is; -1 means no room seen yet, and then no room line is
    // written.
    int room_ = -1;
    int rooms_ = 0;
    std::string event_;
    std::string result_;
    bool lootShown_ = false;
    bool panelOpen_ = false;
    bool died_ = false;
    bool completed_ = false;
    bool closed_ = false;
    std::vector<std::string> loot_;
    std::vector<std::string> allLoot_;
    std::vector<std::string> tutorials_;
    std::string tutorialName_;
    bool tutorialShowing_ = false;
};

}  // namespace

// Returns false when the tower does not start or the dungeon is not the active scene afterwards.
bool BeginRun(eng::World& world, plat::HeadlessPlatform& platform, ContentDatabase& content,
              const std::shared_ptr<DungeonSet>& set, bool endless, std::string* error) {
    if (!world.HasScene(scenes::kDungeon)) DungeonScene::Register(world, content);
    if (!StartTower(world, platform, content, error)) return false;
    // The tower's door: the chosen dungeon and run mode into the profile, a loadout prepared, the dungeon loaded.
    MapUIManager::StartRun(world, set, endless);
    // The scene check below needs this frame, in which the load asked for by StartRun can take
    // effect.
    platform.RunFrame();
    if (world.ActiveScene() != scenes::kDungeon) {
        if (error) *error = "the dungeon did not load";
        return false;
    }
    return true;
}

// Returns 2 for bad options or an unknown dungeon, 1 when content, services or the start fail, and
// 0 once the run was played, even if the wizard died or time ran out.
int RunDungeonSim(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--data-dir", "--run", "--seed", "--content", "--cloud"},
                    {"--endless", "--bot", "--offline", "--verbose"}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    if (!args->Has("--bot")) {
        io.err << "runes sim: --run is played by the bot; add --bot\n";
        return 2;
    }
    auto seed = args->GetLong("--seed", 1, &error);
    if (!seed) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    // Declared before the world so that it is destroyed after it; the world, bot and services may
    // use it through the content pointer.
    ContentDatabase ownContent;
    ContentDatabase* content = &GameContent::Game();
    if (args->Has("--content")) {
        if (!GameContent::Load(ownContent, args->Get("--content"))) {
            for (const ContentProblem& p : ownContent.problems()) io.err << "runes sim: " << p.Line() << "\n";
            return 1;
        }
        content = &ownContent;
    }
    std::shared_ptr<DungeonSet> set = content->Dungeon(args->Get("--run"));
    if (!set) {
        io.err << "runes sim: no dungeon \"" << args->Get("--run") << "\"; the dungeons are";
        for (const auto& d : content->dungeons) io.err << " " << d->DungeonID;
        io.err << "\n";
        return 2;
    }
    eng::SetLogLevel(eng::LogLevel::Warning);

    eng::World world;
    // Seeded before the services and the tower start, so whatever they draw from world.random
    // already follows the seed, which is 1 by default.
    world.random.Seed(static_cast<uint64_t>(*seed));
    plat::HeadlessPlatform platform(world);
    const HeadlessServices services(
        world, *content, args->Has("--data-dir") ? std::optional<std::string>(args->Get("--data-dir")) : std::nullopt,
        "runes sim --run " + set->DungeonID, io.err, args->Get("--cloud"));
    if (!services.ready()) return 1;
    if (args->Has("--offline")) svc::NetworkReachability::SetOffline(true);
    if (!BeginRun(world, platform, *content, set, args->Has("--endless"), &error)) {
        io.err << "runes sim: " << error << " from the save in " << services.dataDir() << "\n";
        world.Quit();
        return 1;
    }
    PlayerDataManager* profile = PlayerDataManager::Instance();

    RunBot::Options botOptions;
    // With 24 the bot presses the exit control once the banner reads "Stage 25"; in other runs the
    // limit stays 0 and it never leaves for that reason.
    if (profile->EndlessMode) botOptions.leaveAfterStage = kEndlessStages;
    RunBot bot(world, platform, *content, botOptions);
    RunReport report(io.out);
    const bool verbose = args->Has("--verbose");  // each of the bot's actions on the error stream, by frame
    long lastActions = 0;
    for (long i = 0; i < kRunFrames && world.ActiveScene() == scenes::kDungeon; ++i) {
        bot.BeforeFrame();
        // Compares the action count rather than the text, because two taps in a row both read "tap
        // enemy".
        if (verbose && bot.actions() != lastActions) {
            lastActions = bot.actions();
            const PlayerWizard* p = PlayerWizard::Instance();
            io.err << platform.frame() << " " << bot.lastAction() << " (traces " << (p ? p->lastTrace.count : 0)
                   << ", casts " << (p ? p->lastCast.count : 0) << ")\n";
        }
        platform.RunFrame();
        report.Observe();
    }
    if (world.ActiveScene() == scenes::kDungeon) {
        io.err << "runes sim: the run did not end within " << kRunFrames / 3600 << " minutes; left as it was\n";
    }
    // This is the profile's whole crystal count at the end, not what the run earned.
    report.Finish(PlayerDataManager::Instance() ? PlayerDataManager::Instance()->CrystalCount : 0);
    services.SettleWithCloud(io.err);
    world.Quit();
    return 0;
}

}  // namespace app

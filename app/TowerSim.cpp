/*
 * Starts the game headless, brings it to the tower and plays a script of commands there, then
 * prints one JSON line about the result. RunTowerSim checks its options before it creates a world,
 * sets up the services, and has StartTower run frames until the tower is loaded and uncovered.
 * From then on each turn calls BeforeFrame and then runs the platform, which hands command entries
 * back to the driver through onCommand. A drag spans many frames: its touches wait in scheduled_
 * until their frame comes. Entries that fail are counted and make the exit code 1.
 */
#include "app/TowerSim.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "app/Args.h"
#include "app/HeadlessServices.h"
#include "app/TowerSummary.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonPresser.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/StartupLoader.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/StartScene.h"
#include "game/tower/TowerScreenTable.h"
#include "game/tower/navigation/TowerStations.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/TowerScreens.h"
#include "services/DataFolder.h"

namespace app {

namespace {

// The first active widget of that name.
const eng::RectTransform* WidgetNamed(const eng::World& world, const std::string& name) {
    std::vector<eng::RectTransform*> widgets;
    world.FindAll<eng::RectTransform>(widgets);
    for (const eng::RectTransform* rt : widgets)
        if (rt->gameObject().name() == name && rt->gameObject().activeInHierarchy()) return rt;
    return nullptr;
}

// The length test comes first so that std::equal never reads past the end of b. Bytes go through
// unsigned char because std::tolower is undefined for negative values, which a plain char may
// hold.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool StartTower(eng::World& world, plat::HeadlessPlatform& platform, ContentDatabase& content, std::string* error) {
    RegisterStartScene(world, content);
    world.LoadSceneNow(scenes::kStart);
    for (long i = 0; i < TowerDriver::kStartupFrames; ++i) {
        // Loader and profile are looked up anew each time because either may still be null while
        // the game starts.
        StartupLoader* loader = StartupLoader::Instance();
        PlayerDataManager* profile = PlayerDataManager::Instance();
        if (loader && loader->phase() == StartupLoader::Phase::Done && profile && profile->IsInitialized &&
            world.ActiveScene() == scenes::kTower)
            break;
        platform.RunFrame();
    }
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile || !profile->IsInitialized) {
        if (error) *error = "the game did not start";
        return false;
    }
    if (world.ActiveScene() != scenes::kTower) {
        if (error) *error = "the tower did not load";
        return false;
    }
    // The player sees the tower once its loading cover has lifted.
    for (long i = 0; i < TowerDriver::kStartupFrames; ++i) {
        // No cover at all counts as lifted. If it still covers after the last frame, the start
        // goes on and is not reported as failed.
        LoadingScreen* cover = LoadingScreen::Instance();
        if (!cover || !cover->Covering()) break;
        platform.RunFrame();
    }
    TowerScreens::Install(world, content, TowerScreenTable::Rows());
    return true;
}

TowerDriver::TowerDriver(eng::World& world, plat::HeadlessPlatform& platform, const ContentDatabase& content)
    : world_(world), platform_(platform), content_(content) {}

// Takes a point with its origin at the top left. Several touches may share a frame, and the
// multimap keeps them in the order they were scheduled.
void TowerDriver::Schedule(long frame, eng::TouchPhase phase, eng::Vec2 point) {
    plat::ScriptEntry e;
    e.frame = frame;
    e.phase = phase;
    e.x = point.x;
    e.y = point.y;
    scheduled_.emplace(frame, e);
}

// Turns one drag into touches on this and later frames. With the current lengths a drag asked for
// in frame 100 touches down at 100, moves in frames 112 to 131 and lifts at 133. Both centres are
// read now, so a widget that moves during the hold is not followed.
void TowerDriver::ScheduleDrag(const std::string& from, const std::string& to) {
    const eng::RectTransform* a = WidgetNamed(world_, from);
    const eng::RectTransform* b = WidgetNamed(world_, to);
    if (!a || !b) {
        eng::LogWarning("tower: a drag names \"" + (a ? to : from) + "\", which is not on the screen");
        ++problems;
        return;
    }
    // Script points have their origin top-left.
    const float h = static_cast<float>(world_.input.screenHeight);
    eng::Vec2 start = a->ScreenRect().center();
    eng::Vec2 end = b->ScreenRect().center();
    // On a screen 960 high a centre at y 200 becomes 760.
    start.y = h - start.y;
    end.y = h - end.y;
    const long f = platform_.frame();
    Schedule(f, eng::TouchPhase::Began, start);
    for (long i = 1; i <= kSlideFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSlideFrames);
        Schedule(f + kHoldFrames + i - 1, eng::TouchPhase::Moved, start + (end - start) * t);
    }
    Schedule(f + kDragFrames, eng::TouchPhase::Ended, end);
    ++drags;
}

bool TowerDriver::Grant(const std::string& spec, std::string* error) {
    // Splitting at the last colon lets a name contain colons itself: "A:B:3" is 3 of "A:B".
    const size_t colon = spec.rfind(':');
    const std::string name = spec.substr(0, colon);
    int count = 0;
    // Without a colon the number is an empty range, which from_chars refuses. Requiring end ==
    // last also turns down trailing text such as "3x", and a number too large for an int comes
    // back in ec.
    const char* first = spec.data() + (colon == std::string::npos ? spec.size() : colon + 1);
    const char* last = spec.data() + spec.size();
    auto [end, ec] = std::from_chars(first, last, count);
    if (colon == std::string::npos || name.empty() || ec != std::errc() || end != last || count < 1 || count > 100000) {
        if (error) *error = "\"" + spec + "\" must read NAME:N with N from 1 to 100000";
        return false;
    }
    PlayerDataManager* profile = PlayerDataManager::Instance();
    InventoryManager* inventory = InventoryManager::Instance();
    if (!profile || !inventory) {
        if (error) *error = "the game has not started";
        return false;
    }
    // These three names are tried before the content, in upper or lower case alike, so an item of
    // the same name could not be reached here.
    if (SameName(name, "Crystals")) {
        profile->AddCrystals(count);
    } else if (SameName(name, "MapFragments")) {
        profile->AddMapFragment(count);
    } else if (SameName(name, "Alterna")) {
        profile->AddAltIngredient(count);
    } else if (auto item = content_.Item(name)) {
        inventory->AddItemToInventory(item->Item, count);
    } else if (auto potion = content_.PotionEntry(name)) {
        for (int i = 0; i < count; ++i) inventory->AddItemToInventory(potion->potion, 0);
    } else {
        if (error) *error = "no item, potion or shard named \"" + name + "\" (nor Crystals, MapFragments, Alterna)";
        return false;
    }
    // One per successful spec, not per unit: "Crystals:500" adds 1.
    ++grants;
    return true;
}

// Called by the platform through the onCommand hook. An entry that cannot be carried out logs a
// warning and raises problems; the script goes on.
void TowerDriver::OnCommand(const plat::ScriptEntry& entry) {
    std::string error;
    if (entry.kind == "button") {
        eng::Button* button = eng::UIHitTest::FindButton(world_, entry.argument);
        if (!button || !button->Click()) {
            eng::LogWarning("tower: no button \"" + entry.argument + "\" to press");
            ++problems;
        }
    } else if (entry.kind == "drag") {
        ScheduleDrag(entry.argument, entry.target);
    } else if (entry.kind == "text") {
        // Typed into the focused field, as the keyboard or the on-screen keys would.
        if (eng::InputField* field = eng::InputField::Focused(world_)) {
            field->Type(entry.argument);
        } else {
            eng::LogWarning("tower: no text field is focused to type \"" + entry.argument + "\" into");
            ++problems;
        }
    } else if (entry.kind == "grant") {
        if (!Grant(entry.argument, &error)) {
            eng::LogWarning("tower: grant " + error);
            ++problems;
        }
    } else {
        eng::LogWarning("tower: \"" + entry.kind + "\" entries mean nothing in the tower");
        ++problems;
    }
    // Commands run before the frame's touches: a gesture starting this very frame still reaches it.
    auto [from, to] = scheduled_.equal_range(platform_.frame());
    // BeforeFrame has already run for this frame, so a drag's first touch has to be queued here.
    // Erasing matters when two drags fall in one frame: the second command would otherwise queue
    // the first one's touch again.
    for (auto it = from; it != to; ++it) platform_.QueueTouch(it->second);
    scheduled_.erase(from, to);
}

void TowerDriver::BeforeFrame() {
    // Only touches keyed to exactly this frame are taken, so a skipped call would leave its
    // touches in the map for good.
    auto [from, to] = scheduled_.equal_range(platform_.frame());
    for (auto it = from; it != to; ++it) platform_.QueueTouch(it->second);
    scheduled_.erase(from, to);
}

// Returns 2 for refused options, 1 when the script does not load, the services or the game do not
// start, or a script entry failed, and 0 otherwise.
int RunTowerSim(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--scene", "--data-dir", "--open", "--script", "--frames", "--seed", "--cloud"}, {}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    if (!args) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    auto seed = args->GetLong("--seed", 1, &error);
    auto frames = args->GetLong("--frames", 0, &error);
    if (!seed || !frames || *frames < 0 || *frames > TowerDriver::kMostFrames) {
        io.err << "runes sim: "
               << (error.empty() ? "--frames must be from 0 to " + std::to_string(TowerDriver::kMostFrames) : error)
               << "\n";
        return 2;
    }
    const std::string open = args->Get("--open");
    if (!open.empty() && !TowerScreenTable::Find(open)) {
        io.err << "runes sim: no tower screen \"" << open << "\" (screens: " << TowerScreenTable::Names() << ")\n";
        return 2;
    }
    std::optional<plat::TouchScript> script;
    if (args->Has("--script")) {
        script = plat::TouchScript::Load(args->Get("--script"), &error);
        if (!script) {
            io.err << "runes sim: " << error << "\n";
            return 1;
        }
    }
    const std::optional<std::string> dataDir =
        args->Has("--data-dir") ? std::optional<std::string>(args->Get("--data-dir")) : std::nullopt;
    // What a script grants is a developer's shortcut: it must never reach the player's own progress.
    if (script && dataDir && svc::IsPlayersDataDir(*dataDir) &&
        std::any_of(script->entries().begin(), script->entries().end(),
                    [](const plat::ScriptEntry& e) { return e.kind == "grant"; })) {
        io.err << "runes sim: the script grants things, which is refused on the player's own save in " << *dataDir
               << "; give --data-dir another folder\n";
        return 2;
    }
    // The driver reports unusable entries as warnings, so a stricter level would hide them.
    eng::SetLogLevel(eng::LogLevel::Warning);
    ContentDatabase& content = GameContent::Game();
    eng::World world;
    world.random.Seed(static_cast<uint64_t>(*seed));
    plat::HeadlessPlatform platform(world);
    // The services must be in place before StartTower, which starts the game from the save they
    // provide.
    const HeadlessServices services(world, content, dataDir, "runes sim --scene Tower", io.err, args->Get("--cloud"));
    if (!services.ready()) return 1;
    if (!StartTower(world, platform, content, &error)) {
        io.err << "runes sim: " << error << " from the save in " << services.dataDir() << "\n";
        world.Quit();
        return 1;
    }
    eng::ButtonPresser::Install(world);
    if (!open.empty()) TowerScreens::Open(world, open);

    TowerDriver driver(world, platform, content);
    // The hook holds driver by reference, so no frame may run once driver is gone.
    platform.onCommand = [&driver](const plat::ScriptEntry& e) { driver.OnCommand(e); };
    // The script's frames count from the tower's first frame.
    long length = *frames;
    if (script) {
        // The start-up has used up frames already: if it took 300, an entry for frame 10 is
        // shifted to 310.
        const long start = platform.frame();
        long last = 0;
        for (const plat::ScriptEntry& e : script->entries())
            last = std::max(last, e.frame + (e.kind == "drag" ? TowerDriver::kDragFrames : 0));
        platform.SetScript(script->Shifted(start));
        // Without --frames the run lasts until the last gesture is over plus the settling time: a
        // lone drag at frame 10 gives 43 + kSettleFrames. A given --frames wins, even 0.
        if (!args->Has("--frames")) length = last + TowerDriver::kSettleFrames;
    } else if (!args->Has("--frames")) {
        length = 60;
    }
    for (long i = 0; i < length; ++i) {
        driver.BeforeFrame();
        platform.RunFrame();
    }

    eng::Json summary = eng::Json::object();
    summary["frames"] = length;
    summary["seconds"] = static_cast<double>(length) * platform.deltaTime();
    summary["scene"] = world.ActiveScene();
    summary["grants"] = driver.grants;
    summary["drags"] = driver.drags;
    summary["problems"] = driver.problems;
    WriteTowerSummary(world, summary);
    io.out << eng::JsonDump(summary) << "\n";
    services.SettleWithCloud(io.err);
    world.Quit();
    return driver.problems > 0 ? 1 : 0;
}

}  // namespace app

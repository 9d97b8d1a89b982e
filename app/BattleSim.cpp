/*
 * Builds a battle scene from content and plays it frame by frame, turning script commands into
 * finger touches and counting what happens. Setup must succeed before frames are run. Commands put
 * touches into a schedule keyed by frame; RunFrame hands the due ones to the platform, steps it,
 * and lets Observe compare the player with the state remembered from before. RunBattleSim wires
 * these together, decides when to stop and prints the tally as JSON.
 */
#include "app/BattleSim.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ostream>
#include <sstream>

#include "app/Args.h"
#include "engine/Camera.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Entity.h"
#include "game/combat/MagicMissile.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/spell_actions/SpellAction.h"
#include "game/fx/AudioManager.h"
#include "game/runtime/SceneNames.h"
#include "game/scenes/DungeonScene.h"
#include "game/scenes/EventTemplates.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/SceneAudio.h"
#include "platform/headless/TouchScript.h"

namespace app {

namespace {

// A rune is drawn in a square most of the screen wide, around the screen's centre.
constexpr int kTracePoints = 30;
// A share of the screen's width: on a screen 1000 pixels wide the square is 550 pixels on a side.
constexpr float kTraceSizeShare = 0.55f;
// A lead-in step long enough to make the touch a drag at once, so the rune's first point is already traced.
constexpr float kLeadInPixels = 16.0f;
// At 60 frames a second, 300 frames make the 5 seconds.
constexpr long kSettleFrames = 300;  // the default run goes on 5 s after the script's last touch

// Empty items are dropped, so "A,,B" gives A and B, and "," gives an empty list. Spaces are kept
// as part of a name.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    std::stringstream ss(text);
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

}  // namespace

BattleSim::BattleSim(eng::World& world, ContentDatabase& content, plat::HeadlessPlatform* platform)
    : world_(world), platform_(platform), content_(content) {}

PlayerWizard* BattleSim::player() const { return PlayerWizard::Instance(); }

// Looked up afresh at every call, because the enemy's object can leave the room during the battle;
// the result is then null and callers must test for it.
Entity* BattleSim::enemy() const {
    eng::GameObject* o = enemyObject_.get();
    return o ? o->GetComponentInChildren<Entity>(true) : nullptr;
}

// Resamples by distance along the path, not by its own points, so a path with unevenly spaced
// points still gives a finger of steady speed. An empty path or fewer than two points asked for
// gives an empty result, which also keeps the division by `points - 1` from being by zero.
std::vector<eng::Vec2> BattleSim::StrokePoints(const std::vector<eng::Vec2>& path, eng::Vec2 centre, float size,
                                               int points) {
    std::vector<eng::Vec2> out;
    if (path.empty() || points < 2) return out;
    // Screen points (top-left origin): the unit square's y runs up, the screen's down.
    std::vector<eng::Vec2> screen;
    // With centre (200, 400) and size 220, the path point (1, 1) lands on (310, 290): half the
    // size to the right and half the size up.
    for (eng::Vec2 p : path) screen.push_back({centre.x + (p.x - 0.5f) * size, centre.y - (p.y - 0.5f) * size});
    // `along[i]` is the length of the path from its start to point i, so the last entry is the
    // total.
    std::vector<float> along(1, 0.0f);
    for (size_t i = 1; i < screen.size(); ++i) along.push_back(along.back() + (screen[i] - screen[i - 1]).Magnitude());
    const float total = along.back();
    size_t segment = 1;
    for (int k = 0; k < points; ++k) {
        // With lengths 0, 3, 10 and three points wanted, the distances are 0, 5 and 10. For 5 the
        // segment moves on to the one from 3 to 10 and the point lies 2/7 of the way along it. The
        // distance grows with k, so the segment never has to go back.
        const float at = total * static_cast<float>(k) / static_cast<float>(points - 1);
        while (segment + 1 < screen.size() && along[segment] < at) ++segment;
        // A path of one point, or with all its points in one place, has no segment to measure, so
        // its first point is repeated to keep the promised count.
        if (screen.size() == 1 || total <= 0) {
            out.push_back(screen[0]);
            continue;
        }
        const float length = along[segment] - along[segment - 1];
        // Two equal neighbouring points make a segment of length 0; the test avoids dividing by
        // it.
        const float f = length > 0 ? (at - along[segment - 1]) / length : 0.0f;
        out.push_back(screen[segment - 1] + (screen[segment] - screen[segment - 1]) * eng::Clamp01(f));
    }
    return out;
}

std::vector<std::string> BattleSim::StartingNames(const char* key) const {
    return content_.SettingNames("player", key).Names();
}

// Names are resolved and checked before the scene is registered, so a wrong one fails without
// building anything. The scene is then loaded at once, and the battle counts as ready when both a
// player and an enemy can be found in it.
bool BattleSim::Setup(const Options& options, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Seeded before the scene is built, so random draws made during the build follow from the seed
    // too.
    world_.random.Seed(options.seed);

    enemyName_ = options.enemy;
    const DungeonSet* dungeon = content_.dungeons.empty() ? nullptr : content_.dungeons.front().get();
    if (enemyName_ == "first") {
        if (!dungeon || dungeon->EnemyNames.empty()) return fail("the content has no dungeon with an enemy");
        enemyName_ = dungeon->EnemyNames.front();
    }
    if (!content_.Enemy(enemyName_)) return fail("no enemy named \"" + enemyName_ + "\"");

    // The loadout a new game starts with, unless named: the catalogue's own spells, copies of its potions.
    std::vector<std::shared_ptr<Spell>> spells;
    // An absent list means the starting spells, while a list that is present but empty means no
    // spells at all. Potions follow the same rule.
    for (const std::string& name : options.spells ? *options.spells : StartingNames("InitialSpells")) {
        auto entry = content_.SpellEntry(name);
        if (!entry || !entry->spell) return fail("no spell named \"" + name + "\"");
        spells.push_back(entry->spell);
    }
    const std::vector<std::string> potionNames = options.potions ? *options.potions : StartingNames("InitialItems");
    if (potionNames.size() > static_cast<size_t>(PlayerWizard::kBeltSlots))
        return fail("at most " + std::to_string(PlayerWizard::kBeltSlots) + " potions fit in the belt");
    std::vector<std::shared_ptr<PotionDataScriptable>> potionEntries;
    for (const std::string& name : potionNames) {
        auto entry = content_.PotionEntry(name);
        if (!entry || !entry->potion) return fail("no potion named \"" + name + "\"");
        potionEntries.push_back(entry);
    }

    // The callback owns copies of the spell and potion lists, but keeps `this` and a bare pointer
    // into the content's dungeons. Both must outlive any load of this scene.
    world_.RegisterScene(scenes::kDungeon, [this, spells, potionEntries, dungeon](eng::World& w) {
        DungeonScene::Parts parts = DungeonScene::Build(w, content_);
        if (parts.audio && dungeon) parts.audio->SceneMusic = dungeon->BackgroundAudio;  // the battle's room's tune
        // Held in a member so that the templates last beyond this callback.
        templates_ = std::make_unique<EventTemplates>(w, content_);
        if (dungeon && !dungeon->RoomNames.empty())
            if (eng::GameObject* room = templates_->Room(dungeon->RoomNames.front())) w.Instantiate(*room);
        // The enemy is created before BattleSetup runs, because its object is passed in there.
        if (eng::GameObject* event = templates_->Event(enemyName_)) enemyObject_ = w.Instantiate(*event);
        // Leaving early is not silent: the check after the load finds no player and makes Setup
        // fail.
        if (!parts.player) return;
        BattleSetup::Loadout loadout;
        loadout.book = std::make_shared<SpellBook>();
        loadout.book->spells = spells;
        for (const auto& entry : potionEntries) loadout.potions.push_back(std::make_shared<Potion>(*entry->potion));
        BattleSetup::Setup(*parts.player, loadout, enemyObject_.get());
        SceneAudio::AddButtonClicks(w);
    });
    world_.LoadSceneNow(scenes::kDungeon);
    if (!player() || !enemy()) return fail("the battle scene could not be built for \"" + enemyName_ + "\"");

    // Takes the starting state as the baseline. Casts already counted are not credited to the
    // battle, and Observe notes which belt slots are full; without that, a potion drunk in the
    // first frame would be missed.
    seenCasts_ = player()->lastCast.count;
    Observe({});
    return true;
}

void BattleSim::Schedule(long frame, eng::TouchPhase phase, eng::Vec2 point) {
    plat::ScriptEntry e;
    e.frame = frame;
    e.phase = phase;
    e.x = point.x;
    e.y = point.y;
    e.finger = 0;
    // A multimap keeps entries of the same frame in the order they were added, so touches come out
    // as scheduled.
    scheduled_.emplace(frame, e);
}

// The square is measured from the width in both directions, so the rune keeps its proportions on a
// tall screen.
std::vector<eng::Vec2> BattleSim::TraceGesture(const std::vector<eng::Vec2>& path, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    std::vector<eng::Vec2> stroke = StrokePoints(path, {w * 0.5f, h * 0.5f}, w * kTraceSizeShare, kTracePoints);
    if (stroke.size() < 2) return stroke;
    eng::Vec2 lead = stroke[0] - stroke[1];
    // The lead-in continues the first step backwards. With first points (100, 300) and (110, 300)
    // the finger goes down at (84, 300), 16 pixels before the rune. If the two points coincide
    // there is no direction, and it goes down 16 pixels to the right.
    lead = lead.Magnitude() > 0 ? lead * (kLeadInPixels / lead.Magnitude()) : eng::Vec2{kLeadInPixels, 0};
    stroke.insert(stroke.begin(), stroke[0] + lead);
    return stroke;
}

void BattleSim::ScheduleTrace(const std::string& spellName) {
    const SpellContent* c = content_.SpellContentOf(spellName);
    if (!c || c->path.size() < 2) {
        eng::LogWarning("battle: no rune path for a spell named \"" + spellName + "\"; the trace is skipped");
        return;
    }
    const std::vector<eng::Vec2> gesture = TraceGesture(c->path, world_.input.screenWidth, world_.input.screenHeight);
    // Starts after the gestures already scheduled, or now if those are over. All touches use
    // finger 0, so overlapping gestures would be mixed into one.
    long frame = std::max(nextFreeFrame_, platform_->frame());
    // Over about half a second: a point a frame.
    Schedule(frame++, eng::TouchPhase::Began, gesture.front());
    for (size_t i = 1; i < gesture.size(); ++i) Schedule(frame++, eng::TouchPhase::Moved, gesture[i]);
    Schedule(frame++, eng::TouchPhase::Ended, gesture.back());
    // A trace has 31 points and a lift, so one begun at frame 0 uses frames 0 to 31, leaves 32
    // empty and lets the next begin at 33.
    nextFreeFrame_ = frame + 1;  // a frame without the finger between gestures
}

void BattleSim::ScheduleTap() {
    Entity* target = enemy();
    eng::Camera* camera = eng::Camera::Main();
    if (!target || !camera) {
        eng::LogWarning("battle: no enemy on screen to tap");
        return;
    }
    // The position is taken when the command is handled; with gestures still waiting, the tap
    // itself is played later.
    const eng::Vec3 s = camera->WorldToScreenPoint(target->Center());
    // The camera's y runs up and a touch's runs down: on a screen 800 high, y 500 becomes 300.
    const eng::Vec2 point{s.x, static_cast<float>(world_.input.screenHeight) - s.y};
    long frame = std::max(nextFreeFrame_, platform_->frame());
    Schedule(frame++, eng::TouchPhase::Began, point);
    Schedule(frame++, eng::TouchPhase::Ended, point);
    nextFreeFrame_ = frame + 1;
}

// Traces and taps go into the schedule and take up frames, while a button is clicked at once
// without any touch. Names that match nothing give a warning and the battle goes on.
void BattleSim::OnCommand(const plat::ScriptEntry& entry) {
    assert(platform_ && "BattleSim: scripted commands need the headless platform");
    if (entry.kind == "trace") {
        ScheduleTrace(entry.argument);
    } else if (entry.kind == "tap") {
        if (entry.argument != "enemy")
            eng::LogWarning("battle: a tap names \"" + entry.argument + "\"; only \"enemy\" can be tapped");
        else
            ScheduleTap();
    } else if (entry.kind == "button") {
        eng::Button* button = eng::UIHitTest::FindButton(world_, entry.argument);
        if (!button || !button->Click()) eng::LogWarning("battle: no button \"" + entry.argument + "\" to click");
    }
    // A gesture scheduled for this very frame must still reach it: commands run before the frame's touches.
    auto [from, to] = scheduled_.equal_range(platform_->frame());
    for (auto it = from; it != to; ++it) platform_->QueueTouch(it->second);
    // Removed once queued, so a second command in the same frame does not send these touches
    // again.
    scheduled_.erase(from, to);
}

void BattleSim::RunFrame() {
    assert(platform_ && "BattleSim: RunFrame needs the headless platform");
    auto [from, to] = scheduled_.equal_range(platform_->frame());
    for (auto it = from; it != to; ++it) platform_->QueueTouch(it->second);
    scheduled_.erase(from, to);
    // Noted before the step, since missiles may be gone after it. Observe compares these pointers
    // but must not follow them.
    std::vector<const MagicMissile*> before;
    if (PlayerWizard* p = player())
        for (const auto& m : p->activeMissiles)
            if (m) before.push_back(m.get());
    platform_->RunFrame();
    Observe(before);
}

// Works out events from the difference between two states: a missile new to the list was fired,
// one missing from it has arrived. Without a player nothing is updated and the tally stays as it
// was.
void BattleSim::Observe(const std::vector<const MagicMissile*>& inFlightBefore) {
    PlayerWizard* p = player();
    if (!p) return;
    std::vector<const MagicMissile*> after;
    for (const auto& m : p->activeMissiles)
        if (m) after.push_back(m.get());
    // Missiles are fired during the touch step and resolved later in the frame, never on the same object.
    for (const MagicMissile* m : after)
        if (std::find(inFlightBefore.begin(), inFlightBefore.end(), m) == inFlightBefore.end()) ++tally_.missilesFired;
    for (const MagicMissile* m : inFlightBefore)
        if (std::find(after.begin(), after.end(), m) == after.end()) ++tally_.missilesArrived;
    if (p->lastCast.count != seenCasts_) {
        // Adds the difference rather than 1, so a count that rises from 2 to 4 within one frame
        // adds two casts to the last spell's name.
        if (p->lastCast.spell) tally_.casts[p->lastCast.spell->name] += p->lastCast.count - seenCasts_;
        seenCasts_ = p->lastCast.count;
    }
    if (p->lastTrace.count != seenTraces_) {
        seenTraces_ = p->lastTrace.count;
        if (p->lastTrace.kind == PlayerWizard::TraceOutcome::Kind::Failed) ++tally_.failedTraces;
    }
    // New slots start as empty and known ones keep their state, so a growing belt is not mistaken
    // for drinking. A potion is counted when a slot goes from full to empty.
    beltFull_.resize(p->potionBelt.size(), false);
    for (size_t i = 0; i < p->potionBelt.size(); ++i) {
        const bool full = p->potionBelt[i] != nullptr;
        if (beltFull_[i] && !full) ++tally_.potionsDrunk;
        beltFull_[i] = full;
    }
    // Remembered so that the result can still give a health after the enemy's object has gone.
    if (Entity* e = enemy()) lastEnemyHealth_ = e->health;
}

// Can be called at any point of the battle. A missing player is reported as dead with 0 health and
// magic; a missing enemy keeps the health last observed.
std::string BattleSim::ResultJson() const {
    const PlayerWizard* p = player();
    const Entity* e = enemy();
    eng::Json result = eng::Json::object();
    eng::Json playerJson = eng::Json::object();
    playerJson["health"] = p ? p->health : 0.0f;
    playerJson["magic"] = p ? p->magic : 0.0f;
    playerJson["dead"] = !p || p->health <= 0;
    result["player"] = playerJson;
    eng::Json enemyJson = eng::Json::object();
    enemyJson["name"] = enemyName_;
    enemyJson["health"] = e ? e->health : lastEnemyHealth_;
    // A body already cleared from the room was dead.
    enemyJson["dead"] = !e || e->isDead();
    result["enemy"] = enemyJson;
    eng::Json casts = eng::Json::object();
    for (const auto& [name, n] : tally_.casts) casts[name] = n;
    result["casts"] = casts;
    result["failedTraces"] = tally_.failedTraces;
    result["missilesFired"] = tally_.missilesFired;
    result["missilesArrived"] = tally_.missilesArrived;
    result["potionsDrunk"] = tally_.potionsDrunk;
    result["frames"] = platform_ ? platform_->frame() : 0;
    return eng::JsonDump(result);
}

// Defined here, where EventTemplates is a complete type; the header merely declares it, and the
// unique_ptr needs the full type to delete it.
BattleSim::~BattleSim() = default;

int RunBattleSim(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec known{{"--battle", "--spells", "--potions", "--script", "--frames", "--seed", "--content"}, {}};
    std::string error;
    auto args = Args::Parse(argv, known, &error);
    if (!args) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    if (!args->Has("--battle")) {
        io.err << "runes sim: --battle needs an enemy's name or \"first\"\n";
        return 2;
    }
    auto seed = args->GetLong("--seed", 1, &error);
    // -1 stands for no --frames at all. The range check below asks Has first, so an explicit -1 is
    // refused instead of being taken for the default.
    auto frames = args->GetLong("--frames", -1, &error);
    if (!seed || !frames) {
        io.err << "runes sim: " << error << "\n";
        return 2;
    }
    if (args->Has("--frames") && (*frames < 0 || *frames > BattleSim::kMostFrames)) {
        io.err << "runes sim: --frames must be from 0 to " << BattleSim::kMostFrames << "\n";
        return 2;
    }

    // Declared ahead of the battle, which keeps a reference to the content, so it is destroyed
    // after it.
    ContentDatabase ownContent;
    ContentDatabase* content = &GameContent::Game();
    if (args->Has("--content")) {
        if (!GameContent::Load(ownContent, args->Get("--content"))) {
            for (const ContentProblem& p : ownContent.problems()) io.err << "runes sim: " << p.Line() << "\n";
            return 1;
        }
        content = &ownContent;
    }

    BattleSim::Options options;
    options.enemy = args->Get("--battle");
    // Set when the option is given, whatever it holds: `--spells ,` means a battle without spells,
    // not the starting ones.
    if (args->Has("--spells")) options.spells = SplitList(args->Get("--spells"));
    if (args->Has("--potions")) options.potions = SplitList(args->Get("--potions"));
    options.seed = static_cast<uint64_t>(*seed);

    std::optional<plat::TouchScript> script;
    if (args->Has("--script")) {
        script = plat::TouchScript::Load(args->Get("--script"), &error);
        if (!script) {
            io.err << "runes sim: " << error << "\n";
            return 1;
        }
    }

    eng::World world;
    plat::HeadlessPlatform platform(world);
    // Declared after the world and the platform it refers to, and so destroyed before them.
    BattleSim battle(world, *content, &platform);
    if (!battle.Setup(options, &error)) {
        io.err << "runes sim: " << error << "\n";
        return 1;
    }
    if (script) platform.SetScript(*script);
    // Connected after Setup and before the first frame, so commands always find a built scene.
    platform.onCommand = [&battle](const plat::ScriptEntry& e) { battle.OnCommand(e); };

    // With neither a script nor gestures both ends are -1, so the run stops once the frame count
    // reaches 300. The schedule's end is read again on every turn, because a command can add
    // gestures that outlast the script.
    const long scriptEnd = script ? script->lastFrame() : -1;
    for (;;) {
        if (*frames >= 0) {
            // Tested before stepping, so `--frames 0` runs nothing and prints the starting state.
            if (platform.frame() >= *frames) break;
        } else if (platform.frame() > std::max(scriptEnd, battle.lastScheduledFrame()) + kSettleFrames) {
            break;
        } else if (platform.frame() >= BattleSim::kMostFrames) {
            // Reached when the natural end has not come yet, so a battle that finishes in time
            // gives no such message.
            io.err << "runes sim: the battle stops at its longest, " << BattleSim::kMostFrames
                   << " frames, with the script still playing\n";
            break;
        }
        battle.RunFrame();
    }
    io.out << battle.ResultJson() << "\n";
    return 0;
}

}  // namespace app

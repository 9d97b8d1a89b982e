// A battle played headless: the dungeon scene with one enemy as its only room, a chosen loadout, and a touch
// script whose entries may also trace a spell's rune, tap the enemy or click a button. Prints one JSON line.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "platform/headless/HeadlessPlatform.h"

class ContentDatabase;
class PlayerWizard;
class Entity;
class MagicMissile;
class EventTemplates;

namespace app {

// `runes sim --battle ENEMY|first [--spells A,B,...] [--potions P,Q,...] [--script FILE] [--frames N] [--seed S]
// [--content DIR]`. Without --frames the battle goes on 5 s past the script's last touch, but never past
// BattleSim::kMostFrames (it then says so on the error stream); --frames may not ask for more.
int RunBattleSim(const std::vector<std::string>& args, CommandIO& io);

class BattleSim {
public:
    static constexpr long kMostFrames = 60L * 60 * 10;  // ten minutes of play: longer than any one battle
    struct Options {
        std::string enemy = "first";                      // an enemy's content name, or the first dungeon's first
        std::optional<std::vector<std::string>> spells;   // the starting spells when absent
        std::optional<std::vector<std::string>> potions;  // the starting potions when absent
        uint64_t seed = 1;
    };
    // What the battle has seen so far, for the result line.
    struct Tally {
        std::map<std::string, long> casts;
        long failedTraces = 0;
        long missilesFired = 0;
        long missilesArrived = 0;
        long potionsDrunk = 0;
    };

    // `platform` drives `world` and plays the script; a frontend of its own that only wants the battle scene
    // (Setup) may leave it out.
    BattleSim(eng::World& world, ContentDatabase& content, plat::HeadlessPlatform* platform = nullptr);
    ~BattleSim();
    BattleSim(const BattleSim&) = delete;
    BattleSim& operator=(const BattleSim&) = delete;

    // Builds the battle scene; false with `error` set for an unknown enemy, spell or potion.
    bool Setup(const Options& options, std::string* error);

    // The script's command entries (headless only): "trace" (a spell's name), "tap" ("enemy"), "button" (an object's
    // name). Touches they make are played one gesture after another on one finger.
    void OnCommand(const plat::ScriptEntry& entry);
    // Queues this frame's share of the scheduled touches, then steps one frame and updates the tally.
    void RunFrame();
    // The last frame on which a scheduled gesture still has a touch to play.
    long lastScheduledFrame() const { return nextFreeFrame_ - 1; }

    PlayerWizard* player() const;
    Entity* enemy() const;
    const std::string& enemyName() const { return enemyName_; }
    const Tally& tally() const { return tally_; }
    // The result line's object.
    std::string ResultJson() const;

    // The screen points of a traced rune: the spell's clean path (unit square, y up) fitted into a square of
    // `size` pixels around `centre` (top-left origin), resampled to `points` evenly spaced points.
    static std::vector<eng::Vec2> StrokePoints(const std::vector<eng::Vec2>& path, eng::Vec2 centre, float size,
                                               int points);
    // A finger tracing the rune of `path` across most of a screen of `width` x `height`: where it goes down (a
    // short lead-in before the rune, so the touch is already a drag at the rune's first point), then the rune's
    // points. Top-left origin.
    static std::vector<eng::Vec2> TraceGesture(const std::vector<eng::Vec2>& path, int width, int height);

private:
    std::vector<std::string> StartingNames(const char* key) const;
    void Schedule(long frame, eng::TouchPhase phase, eng::Vec2 point);
    void ScheduleTrace(const std::string& spellName);
    void ScheduleTap();
    void Observe(const std::vector<const MagicMissile*>& inFlightBefore);

    eng::World& world_;
    plat::HeadlessPlatform* platform_;
    ContentDatabase& content_;
    std::unique_ptr<EventTemplates> templates_;
    std::string enemyName_;
    eng::ObjRef enemyObject_;
    std::multimap<long, plat::ScriptEntry> scheduled_;
    long nextFreeFrame_ = 0;
    Tally tally_;
    long seenTraces_ = 0;
    long seenCasts_ = 0;
    std::vector<bool> beltFull_;
    float lastEnemyHealth_ = 0;
};

}  // namespace app

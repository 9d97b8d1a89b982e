// `runes sim --data-dir DIR --scene Tower [--open NAME] [--script F] [--frames N]`: the real start-up from the save
// in DIR, then the tower with a station open; a script's entries press buttons, drag between objects and grant
// things; one JSON summary line of what the stations did. `runes shot --scene Tower --open NAME` draws the same.
#pragma once

#include <map>
#include <string>

#include "app/Command.h"
#include "platform/headless/HeadlessPlatform.h"

class ContentDatabase;
namespace eng {
class World;
}

namespace app {

int RunTowerSim(const std::vector<std::string>& args, CommandIO& io);

// The game from its start scene on the world's save service up to the loaded tower, as a player who starts the
// game gets there: false with `error` when it did not start.
bool StartTower(eng::World& world, plat::HeadlessPlatform& platform, ContentDatabase& content, std::string* error);

// Plays a script's command entries in the tower: "button" presses a button by name, "drag" [FROM, TO] puts a
// finger down on FROM's centre, holds it, slides it to TO's centre and lifts it (touches through the platform,
// so the game's own drag handling runs), "grant" "NAME:N" adds N of an item, potion or shard by name, or
// "Crystals", "MapFragments", "Alterna" to the profile.
class TowerDriver {
public:
    static constexpr long kHoldFrames = 12;   // a finger held still this long starts a drag
    static constexpr long kSlideFrames = 20;  // frames the finger takes from FROM to TO
    // Frames a drag entry takes from its frame to the lift.
    static constexpr long kDragFrames = kHoldFrames + kSlideFrames + 1;

    TowerDriver(eng::World& world, plat::HeadlessPlatform& platform, const ContentDatabase& content);

    void OnCommand(const plat::ScriptEntry& entry);
    // Queues the touches of gestures due in the coming frame; call before each platform frame.
    void BeforeFrame();
    // Applies "NAME:N"; false with a reason when the name or count does not read.
    bool Grant(const std::string& spec, std::string* error);

    int grants = 0;
    int drags = 0;
    int problems = 0;  // entries that named nothing that could be used

private:
    void ScheduleDrag(const std::string& from, const std::string& to);
    void Schedule(long frame, eng::TouchPhase phase, eng::Vec2 point);

    eng::World& world_;
    plat::HeadlessPlatform& platform_;
    const ContentDatabase& content_;
    std::multimap<long, plat::ScriptEntry> scheduled_;
};

}  // namespace app

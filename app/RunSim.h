// `runes sim --data-dir DIR --run DUNGEON_ID [--endless] --bot [--seed S]`: the real start-up from the save in DIR,
// one run of that dungeon played by the bot through the touch path, one JSON line per room left behind and a
// summary line; what was won stays in the save.
#pragma once

#include <memory>
#include <string>

#include "app/Command.h"

class ContentDatabase;
class DungeonSet;
namespace eng {
class World;
}
namespace plat {
class HeadlessPlatform;
}

namespace app {

int RunDungeonSim(const std::vector<std::string>& args, CommandIO& io);

// The game from its start scene on the world's save service up to the first frame of a run of `set`, as a
// player who taps through the tower would get there: false with `error` when the game did not start. The
// dungeon and tower scenes are registered here unless they are already.
bool BeginRun(eng::World& world, plat::HeadlessPlatform& platform, ContentDatabase& content,
              const std::shared_ptr<DungeonSet>& set, bool endless, std::string* error);

}  // namespace app

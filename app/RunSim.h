// `runes sim --data-dir DIR --run DUNGEON_ID [--endless] --bot [--seed S]`: the real start-up from the save in DIR,
// one run of that dungeon played by the bot through the touch path, one JSON line per room left behind and a
// summary line; what was won stays in the save.
#pragma once

#include "app/Command.h"

namespace app {

int RunDungeonSim(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app

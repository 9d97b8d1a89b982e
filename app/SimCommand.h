// `runes sim`: runs the game headless for a number of frames, replaying a touch script, and prints one JSON line.
#pragma once

#include "app/Command.h"

namespace app {

int RunSim(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app

// `runes sim --journey --bot --data-dir DIR [--seed S] [--until GOAL] [--record FILE]`: the game from the save in
// DIR (a new game when empty) played by the bot through the real input path, tower visits and dungeon runs in
// turn, until the goal: one JSON line per run, then a summary. `runes sim --replay FILE --data-dir DIR` plays a
// recording's inputs into an empty DIR and ends in the same save.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace app {

int RunJourneySim(const std::vector<std::string>& args, CommandIO& io);
int RunReplaySim(const std::vector<std::string>& args, CommandIO& io);

}  // namespace app

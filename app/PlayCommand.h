// `runes play`: the game in a window. Until the tower exists it runs the start-up (the player's save) and then
// a battle against the first dungeon's enemies with the starting spells and potions, one enemy after another.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace app {

// `runes play [--data-dir DIR] [--offline] [--size WxH] [--fullscreen] [--mute]`. Without a display it says so in
// one line, suggests `runes sim` and exits with 1. On exit it prints one JSON line about the battle.
int RunPlay(const std::vector<std::string>& args, CommandIO& io);

// "540x960" into its two numbers; false for anything else, or sizes outside 64..4096.
bool ParseScreenSize(const std::string& text, int* width, int* height);

}  // namespace app

// `runes content check [--content DIR]`: checks a content folder (the game's own by default) and prints one line
// per problem, then the folder and a summary of counts. 0 when valid, 1 with problems, 2 on bad use.
#pragma once

#include <string>
#include <vector>

#include "app/Command.h"

namespace app {

int RunContentCheck(const std::vector<std::string>& argv, CommandIO& io);

}  // namespace app

// What `runes sim --scene Tower` says about the tower, read from the game's public state: the open screen and what
// the screens noted, each station's state and what the save now holds, and where the camera is. The keys, and the
// order they are first written in, are the summary's format: scripts and tests read them.
#pragma once

#include "engine/Json.h"

namespace eng {
class World;
}

namespace app {

// Every station reports, open or not; a manager that is not there leaves its keys out.
void WriteTowerSummary(eng::World& world, eng::Json& summary);

}  // namespace app

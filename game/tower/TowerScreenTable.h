// The tower's screens by name: one row per screen, its builder. It names every station, so it stands above them;
// the layer they open on (TowerScreens) gets these rows when installed.
// Each screen adds its own row to the table in TowerScreenTable.cpp and nothing else of it.
#pragma once

#include <string>
#include <vector>

#include "game/ui/TowerScreens.h"

class TowerScreenTable {
public:
    static const std::vector<TowerScreen>& Rows();
    static const TowerScreen* Find(const std::string& name);
    // The names in table order, joined by ", " (for messages).
    static std::string Names();
};

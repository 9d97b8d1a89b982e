// The game's scenes by name. The start scene names the tower scene in its data; the others are fixed names.
#pragma once

namespace scenes {

inline constexpr const char* kStart = "Start";
inline constexpr const char* kTower = "Tower";
inline constexpr const char* kDungeon = "Dungeon";
inline constexpr const char* kIntermediateAd = "IntermediateAd";

}  // namespace scenes

// The files of a content folder, by what they hold. The loader reads them and the checker names them in problems.
#pragma once

namespace contentfiles {

inline constexpr const char* kPictures = "pictures.json";
inline constexpr const char* kSounds = "sounds.json";
inline constexpr const char* kEffects = "effects.json";
inline constexpr const char* kItems = "items.json";
inline constexpr const char* kPotions = "potions.json";
inline constexpr const char* kRecipes = "recipes.json";
inline constexpr const char* kSpells = "spells.json";
inline constexpr const char* kEnemies = "enemies.json";
inline constexpr const char* kDungeons = "dungeons.json";
inline constexpr const char* kTutorials = "tutorials.json";
inline constexpr const char* kShop = "shop.json";
inline constexpr const char* kSettings = "settings.json";
inline constexpr const char* kStrokes = "strokes.json";  // optional: without it runes match their clean path
inline constexpr const char* kDungeonScene = "scene_dungeon.json";  // optional, as the next
inline constexpr const char* kTowerScene = "scene_tower.json";      // without it the tower stands empty

}  // namespace contentfiles

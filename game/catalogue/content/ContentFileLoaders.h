// The readers of each kind of content, one source file a kind (PictureSoundLoader.cpp, SpellLoader.cpp, ...).
// Each reads its files into the loader's database in the order ContentLoader::Run gives, and records problems.
#pragma once

#include "engine/Json.h"

class ContentLoader;

namespace contentload {

// Pictures, sounds and the particle effects made of them: read first, since every other file names them.
void LoadPictures(ContentLoader& loader);
void LoadSounds(ContentLoader& loader);
void LoadEffects(ContentLoader& loader);
// Items (with their lists), potions with their shared actions, and the recipes that brew them from items.
void LoadItems(ContentLoader& loader);
void LoadPotions(ContentLoader& loader);
void LoadRecipes(ContentLoader& loader);
// Spells with their shared actions, runes and lists; then each spell's stroke templates by its glyph.
void LoadSpells(ContentLoader& loader);
void LoadRuneStrokes(ContentLoader& loader);
// Enemies, obstacles and rooms: what a dungeon builds at run time, with eyes, sounds and animation.
void LoadEnemies(ContentLoader& loader);
// Dungeon sets in unlock order, with their four loot tables.
void LoadDungeons(ContentLoader& loader);
// The shop's products with their actions, and the crystal categories of sections that list them.
void LoadShop(ContentLoader& loader);
// The tower room, its rail camera, stations, outline and props, from scene_tower.json's object.
void LoadTowerScene(ContentLoader& loader, const eng::Json& root);

}  // namespace contentload

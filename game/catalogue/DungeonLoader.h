// Dungeon sets in unlock order, with their four loot tables.
// One function a file part; each reads into the loader's database and records problems, never stops.
#pragma once

class ContentLoader;

namespace contentload {

void LoadDungeons(ContentLoader& loader);

}  // namespace contentload

// Enemies, obstacles and rooms: what a dungeon builds at run time, with eyes, sounds and animation.
// One function a file part; each reads into the loader's database and records problems, never stops.
#pragma once

class ContentLoader;

namespace contentload {

void LoadEnemies(ContentLoader& loader);

}  // namespace contentload

// Pictures, sounds and the particle effects made of them: read first, since every other file names them.
// One function a file part; each reads into the loader's database and records problems, never stops.
#pragma once

class ContentLoader;

namespace contentload {

void LoadPictures(ContentLoader& loader);
void LoadSounds(ContentLoader& loader);
void LoadEffects(ContentLoader& loader);

}  // namespace contentload

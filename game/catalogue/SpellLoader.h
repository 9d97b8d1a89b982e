// Spells with their shared actions, runes and lists; then each spell's stroke templates by its glyph.
// One function a file part; each reads into the loader's database and records problems, never stops.
#pragma once

class ContentLoader;

namespace contentload {

void LoadSpells(ContentLoader& loader);
void LoadRuneStrokes(ContentLoader& loader);

}  // namespace contentload

// Items (with their lists), potions with their shared actions, and the recipes that brew them from items.
// One function a file part; each reads into the loader's database and records problems, never stops.
#pragma once

class ContentLoader;

namespace contentload {

void LoadItems(ContentLoader& loader);
void LoadPotions(ContentLoader& loader);
void LoadRecipes(ContentLoader& loader);

}  // namespace contentload

// The shop's products with their actions, and the crystal categories of sections that list them.
// One function a file part; each reads into the loader's database and records problems, never stops.
#pragma once

class ContentLoader;

namespace contentload {

void LoadShop(ContentLoader& loader);

}  // namespace contentload

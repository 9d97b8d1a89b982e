// The screen effects a scene's camera is drawn with. Bloom is the glow bright things spread around them; its
// intensity scales every halo the frontend draws (1 is the plain look). A profile without bloom has none.
#pragma once

#include <optional>

namespace eng {

struct BloomSettings {
    float intensity = 1;
};

struct PostProcessProfile {
    std::optional<BloomSettings> bloom;
};

}  // namespace eng

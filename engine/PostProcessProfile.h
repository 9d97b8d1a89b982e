// The screen effects a scene's camera is drawn with. Bloom is the glow bright things spread around them; its
// intensity scales every halo the frontend draws (1 is the plain look). A profile without bloom has none.
// Other effects are settings records kept in `settings`; the frontend draws those it has a renderer for.
#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace eng {

struct BloomSettings {
    float intensity = 1;
};

// Base of an effect's settings record; a disabled effect is not drawn.
struct PostProcessEffectSettings {
    virtual ~PostProcessEffectSettings() = default;
    bool enabled = true;
};

struct PostProcessProfile {
    std::optional<BloomSettings> bloom;
    std::vector<std::shared_ptr<PostProcessEffectSettings>> settings;

    // The first enabled effect of type T, or null.
    template <class T>
    const T* Get() const {
        for (const auto& s : settings)
            if (const T* t = dynamic_cast<const T*>(s.get()); t && t->enabled) return t;
        return nullptr;
    }
};

}  // namespace eng

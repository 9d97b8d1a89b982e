// The loaded scene's render settings: the sky drawn behind everything. Each world owns one set
// (World::renderSettings); a scene load starts it afresh, so a scene's sky never leaks into the next scene.
#pragma once

#include "engine/Material.h"

namespace eng {

struct RenderSettings {
    // The sky; its name is the sky recipe the frontend paints. A default material is "no sky of our own".
    Material skybox{"Skybox"};

    // The settings of World::Current().
    static RenderSettings& Current();
};

}  // namespace eng

// The loaded scene's render settings: the sky drawn behind everything and the screen effects. Each world owns one set
// (World::renderSettings); a scene load starts it afresh, so a scene's sky never leaks into the next scene.
#pragma once

#include <memory>

#include "engine/Material.h"
#include "engine/PostProcessProfile.h"

namespace eng {

struct RenderSettings {
    // The sky; its name is the sky recipe the frontend paints. A default material is "no sky of our own".
    Material skybox{"Skybox"};
    // The scene's screen effects; none draws the plain look.
    std::shared_ptr<PostProcessProfile> postProcess;

    // The settings of World::Current().
    static RenderSettings& Current();
};

}  // namespace eng

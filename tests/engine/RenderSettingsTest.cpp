/*
 * Checks that render settings belong to their world, that Current reaches those of the newest
 * world, and that a scene load resets the sky before the scene's builder can set its own.
 */
#include <gtest/gtest.h>

#include "engine/RenderSettings.h"
#include "engine/World.h"

namespace {

TEST(RenderSettings, EachWorldHasItsSkyAndASceneLoadStartsItAfresh) {
    eng::World world;
    // Comparing addresses proves that Current returns the world's own settings and not a copy, so
    // writes through it below reach the world.
    EXPECT_EQ(&world.renderSettings, &eng::RenderSettings::Current());
    EXPECT_EQ("Skybox", eng::RenderSettings::Current().skybox.shader);
    EXPECT_EQ("", eng::RenderSettings::Current().skybox.name);

    world.RegisterScene("Dungeon", [](eng::World& w) { w.renderSettings.skybox.name = "sky-cavern"; });
    world.RegisterScene("Tower", [](eng::World&) {});
    eng::RenderSettings::Current().skybox.name = "sky-rest";
    // Called outside a frame, this load takes effect at once, while LoadScene further down needs a
    // Step.
    world.LoadSceneNow("Dungeon");
    EXPECT_EQ("sky-cavern", world.renderSettings.skybox.name) << "the scene's own sky, set by its builder";
    eng::Material dark("Skybox");
    dark.name = "sky-endless";
    dark.SetColor({0.1f, 0, 0.2f, 1});
    eng::RenderSettings::Current().skybox = dark;
    EXPECT_EQ(dark.color(), world.renderSettings.skybox.color());
    world.LoadScene("Tower");
    world.Step(0.1f);
    EXPECT_EQ("", world.renderSettings.skybox.name) << "a scene without a sky of its own does not inherit one";

    eng::World second;
    EXPECT_EQ(&second.renderSettings, &eng::RenderSettings::Current()) << "the current world's settings";
}

}  // namespace

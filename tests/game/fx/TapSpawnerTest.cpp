/*
 * Calls the spawner's tap handler directly and watches the copies of a template that it parents to
 * the camera. SetUp builds the touch source, the camera, a self-removing template and the spawner,
 * then steps once so the spawner is subscribed before a test begins. The tests cover placement,
 * lifetime, taps that spawn nothing and the end of the subscription.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/fx/AutoDestroy.h"
#include "game/fx/TapSpawner.h"
#include "game/runtime/TouchInput.h"

namespace {

class TapSpawnerTest : public ::testing::Test {
protected:
    eng::World world;
    TouchInput* touch = nullptr;
    eng::Camera* camera = nullptr;
    TapSpawner* spawner = nullptr;
    eng::GameObject* spark = nullptr;

    void SetUp() override {
        touch = &world.CreateObject("TouchInput")->AddComponent<TouchInput>();
        camera = &world.CreateObject("Main Camera")->AddComponent<eng::Camera>();
        camera->transform().SetPosition({0, 1.5f, -5});
        spark = world.CreateTemplate("Spark");
        spark->AddComponent<AutoDestroy>().m_DestroyTime = 0.5f;
        spawner = &world.CreateObject("TapSpawner")->AddComponent<TapSpawner>();
        spawner->mainCam = camera;
        spawner->spawnObject = spark;
        world.Step(0.1f);  // Start: subscribes
    }
    // Counts the camera's children, so it holds only while nothing else is parented to the camera.
    int Sparks() const { return camera->transform().childCount(); }
    static eng::Touch TapAt(eng::Vec2 p) {
        eng::Touch t;
        t.position = p;
        t.phase = eng::TouchPhase::Ended;
        return t;
    }
};

TEST_F(TapSpawnerTest, ATapPlacesASparkJustBeyondTheNearPlaneUnderTheFingerThatGoesByItself) {
    EXPECT_EQ(touch->OnTap.size(), 1u);
    const eng::Vec2 point{300, 700};
    spawner->OnTap(TapAt(point));
    ASSERT_EQ(Sparks(), 1);
    eng::GameObject& copy = camera->transform().GetChild(0)->gameObject();
    // Projecting the copy back to the screen must return the tapped point, with z as the distance
    // from the camera.
    const eng::Vec3 seen = camera->WorldToScreenPoint(copy.transform().position());
    EXPECT_NEAR(seen.x, point.x, 0.5f);
    EXPECT_NEAR(seen.y, point.y, 0.5f);
    EXPECT_NEAR(seen.z, camera->nearClipPlane + 0.1f, 1e-3f);
    // Six steps of 0.1 s reach 0.6 s, past the 0.5 s destroy time set on the template.
    for (int i = 0; i < 6; ++i) world.Step(0.1f);
    EXPECT_EQ(Sparks(), 0) << "the spark removes itself after its time";
}

TEST_F(TapSpawnerTest, TapsOnTheInterfaceOrWithoutATemplateSpawnNothingAndTheSpawnerUnsubscribes) {
    world.input.uiHitTest = [](eng::Vec2 p) { return p.y < 200; };  // a bar of buttons along the bottom
    // A y of 100 falls inside the bar below 200 and is ignored; 900 lies above it and spawns.
    spawner->OnTap(TapAt({300, 100}));
    EXPECT_EQ(Sparks(), 0);
    spawner->OnTap(TapAt({300, 900}));
    EXPECT_EQ(Sparks(), 1);
    spawner->spawnObject = nullptr;
    spawner->OnTap(TapAt({300, 900}));
    EXPECT_EQ(Sparks(), 1);
    world.Destroy(&spawner->gameObject());
    world.Step(0.1f);
    EXPECT_TRUE(touch->OnTap.empty());
}

}  // namespace

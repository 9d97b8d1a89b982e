/*
 * Casts rays at spheres and boxes placed in a world and checks which collider is hit and how far
 * away. The cast takes no world argument, yet finds the colliders of the fixture's world. Tests
 * change layers, flags, scale and rotation between casts, without stepping the world, so the next
 * cast must see those changes at once.
 */
#include <gtest/gtest.h>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

class RaycastTest : public ::testing::Test {
protected:
    eng::World world;
    // Adds the collider after position and layer are set and returns it with its default shape, on
    // which the distances below rest: a unit box and a sphere of radius 0.5.
    template <class C>
    C& Place(const char* name, eng::Vec3 at, const char* layer = "Default") {
        eng::GameObject* o = world.CreateObject(name);
        o->transform().localPosition = at;
        o->SetLayer(layer);
        return o->AddComponent<C>();
    }
    const eng::Ray forward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(RaycastTest, HitsTheNearestSolidColliderOnTheLayer) {
    auto& far = Place<eng::SphereCollider>("far", {0, 0, 10}, "Enemy");
    Place<eng::BoxCollider>("near box", {0, 0, 5}, "Enemy");
    auto& other = Place<eng::SphereCollider>("other layer", {0, 0, 2}, "UI");
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Raycast(forward, hit, 100, "Enemy"));
    EXPECT_EQ("near box", hit.collider->gameObject().name());
    // The box's near face is at 5 - 0.5 = 4.5. The sphere on the other layer is closer but is
    // filtered out.
    EXPECT_NEAR(4.5f, hit.distance, 1e-5f);
    EXPECT_NEAR(4.5f, hit.point.z, 1e-5f);

    ASSERT_TRUE(eng::Raycast(forward, hit, 100, ""));
    EXPECT_EQ(&other, hit.collider) << "an empty layer name means every layer";

    world.FindObject("near box")->GetComponent<eng::BoxCollider>()->isTrigger = true;
    ASSERT_TRUE(eng::Raycast(forward, hit, 100, "Enemy"));
    EXPECT_EQ(&far, hit.collider) << "triggers are never hit";
    EXPECT_NEAR(9.5f, hit.distance, 1e-5f);

    // The limit applies to the hit and not to the collider's centre: the sphere's surface lies at
    // 9.5.
    EXPECT_FALSE(eng::Raycast(forward, hit, 9.0f, "Enemy")) << "beyond the longest distance";
    far.SetEnabled(false);
    EXPECT_FALSE(eng::Raycast(forward, hit, 100, "Enemy")) << "disabled colliders are not hit";
    far.SetEnabled(true);
    far.gameObject().SetActive(false);
    EXPECT_FALSE(eng::Raycast(forward, hit, 100, "Enemy")) << "nor those on inactive objects";
}

TEST_F(RaycastTest, MissesAndInsideStarts) {
    auto& s = Place<eng::SphereCollider>("s", {0, 0, 3});
    eng::RaycastHit hit;
    // The ray runs at height 0.6, just over the radius of 0.5.
    EXPECT_FALSE(eng::Raycast({{0, 0.6f, 0}, {0, 0, 1}}, hit, 100, "")) << "passes above the sphere";
    EXPECT_FALSE(eng::Raycast({{0, 0, 0}, {0, 0, -1}}, hit, 100, "")) << "points away";
    ASSERT_TRUE(eng::Raycast({{0, 0, 3}, {1, 0, 0}}, hit, 100, ""));
    EXPECT_EQ(&s, hit.collider);
    EXPECT_EQ(0.0f, hit.distance) << "a ray that starts inside hits at once";
}

TEST_F(RaycastTest, ScaleRotationAndCentreAreApplied) {
    auto& sphere = Place<eng::SphereCollider>("scaled", {0, 0, 10});
    // A sphere stays a sphere under uneven scale: 0.5 * 3 gives radius 1.5. The centre offset uses
    // its own axis, -1 * 2, so the centre is at z = 8 and the hit at 8 - 1.5 = 6.5.
    sphere.transform().localScale = {1, 3, 2};
    sphere.center = {0, 0, -1};  // local, so scaled to -2 in the world
    EXPECT_NEAR(1.5f, sphere.bounds().extents.x, 1e-5f) << "the largest scale axis sets the radius";
    EXPECT_NEAR(8.0f, sphere.bounds().center.z, 1e-5f);
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Raycast(forward, hit, 100, ""));
    EXPECT_NEAR(6.5f, hit.distance, 1e-4f);
    // Removes the sphere at once, because its hit at 6.5 would come before the box. The reference
    // to it must not be used after this.
    world.DestroyImmediate(&sphere.gameObject());

    auto& box = Place<eng::BoxCollider>("turned", {0, 0, 10});
    box.size = {2, 2, 2};
    box.transform().localRotation = eng::Quat::AngleAxis(45, eng::Vec3::Up());
    ASSERT_TRUE(eng::Raycast(forward, hit, 100, ""));
    // Half of the 2 by 2 square's diagonal is about 1.414, so the corner is met at about 8.586.
    EXPECT_NEAR(10.0f - std::sqrt(2.0f), hit.distance, 1e-4f) << "the corner points at the ray";
    EXPECT_NEAR(std::sqrt(2.0f), box.bounds().extents.x, 1e-4f);
    EXPECT_NEAR(1.0f, box.bounds().extents.y, 1e-4f);
    // At x = 1.5 the ray passes just outside the corner at 1.414.
    EXPECT_FALSE(eng::Raycast({{1.5f, 0, 0}, {0, 0, 1}}, hit, 100, "")) << "outside the turned box";
}

}  // namespace

/*
 * Checks the camera's screen-to-world mapping, its inverse, its rays and its matrices against each
 * other, so that an error in one shows up as a disagreement with the rest. The fixture gives each
 * test its own world with a 1080 by 1920 screen and one camera left at its default placement.
 * Tests then move that camera or change its settings before converting points, and compare within
 * a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

void ExpectPointNear(eng::Vec3 want, eng::Vec3 got, float eps = 1e-3f) {
    EXPECT_NEAR(want.x, got.x, eps);
    EXPECT_NEAR(want.y, got.y, eps);
    EXPECT_NEAR(want.z, got.z, eps);
}

// Treats p as a column vector with a fourth component of 1. The result is not yet divided by w, so
// a caller wanting normalized coordinates must divide by the w handed back.
eng::Vec3 Mul(const eng::Mat4& m, eng::Vec3 p, float& w) {
    float v[4] = {p.x, p.y, p.z, 1};
    float out[4];
    for (int r = 0; r < 4; ++r) {
        out[r] = 0;
        for (int c = 0; c < 4; ++c) out[r] += m.At(r, c) * v[c];
    }
    w = out[3];
    return {out[0], out[1], out[2]};
}

class CameraTest : public ::testing::Test {
protected:
    eng::World world;
    // Owned by the world, so it must not be used once the world or its object is gone.
    eng::Camera* cam = nullptr;
    void SetUp() override {
        world.input.screenWidth = 1080;
        world.input.screenHeight = 1920;
        cam = &world.CreateObject("cam")->AddComponent<eng::Camera>();
    }
};

TEST_F(CameraTest, ScreenPointsMapOntoThePlaneAtTheGivenDistance) {
    // Half of a 60 degree vertical field of view, which the camera must have by default. At
    // distance 2 the half height is 2 * 0.577 = 1.155 and the half width 1.155 * 0.5625 = 0.650.
    const float tanHalf = std::tan(30.0f * eng::kDeg2Rad);
    const float aspect = 1080.0f / 1920.0f;
    EXPECT_FLOAT_EQ(aspect, cam->aspect());
    ExpectPointNear({0, 0, 2}, cam->ScreenToWorldPoint({540, 960, 2}));
    ExpectPointNear({-2 * tanHalf * aspect, -2 * tanHalf, 2}, cam->ScreenToWorldPoint({0, 0, 2}));
    ExpectPointNear({2 * tanHalf * aspect, 2 * tanHalf, 2}, cam->ScreenToWorldPoint({1080, 1920, 2}));
    // The trace is drawn just in front of the near plane.
    EXPECT_NEAR(cam->nearClipPlane + 0.1f, cam->ScreenToWorldPoint({100, 200, cam->nearClipPlane + 0.1f}).z, 1e-6f);
}

TEST_F(CameraTest, WorldToScreenUndoesScreenToWorldForAPlacedCamera) {
    cam->transform().localPosition = {3, -1, 5};
    cam->transform().localRotation = eng::Quat::Euler(20, -35, 10);
    cam->fieldOfView = 45;
    // The z of a screen point is the distance in front of the camera, while x and y are pixels.
    const eng::Vec3 screens[] = {{0, 0, 1}, {540, 960, 0.4f}, {1080, 1920, 30}, {123, 1700, 7.5f}};
    for (eng::Vec3 s : screens) {
        eng::Vec3 w = cam->ScreenToWorldPoint(s);
        ExpectPointNear(s, cam->WorldToScreenPoint(w), 2e-2f);
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
    cam->transform().localPosition = {0, 2, -4};
    cam->transform().localRotation = eng::Quat::Euler(10, 20, 0);
    const eng::Vec2 s{200, 1500};
    eng::Ray ray = cam->ScreenPointToRay(s);
    ExpectPointNear(cam->ScreenToWorldPoint({s.x, s.y, cam->nearClipPlane}), ray.origin);
    EXPECT_NEAR(1.0f, ray.direction.Magnitude(), 1e-5f);
    // Every point on the ray shows at the same screen position.
    for (float t : {0.0f, 1.0f, 25.0f}) {
        eng::Vec3 p = cam->WorldToScreenPoint(ray.GetPoint(t));
        EXPECT_NEAR(s.x, p.x, 0.05f);
        EXPECT_NEAR(s.y, p.y, 0.05f);
    }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithWorldToScreenAndClipsNearAndFar) {
    cam->transform().localPosition = {1, 1, 1};
    cam->transform().localRotation = eng::Quat::Euler(0, 30, 0);
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 50;
    // The view matrix stands on the right because it must act on the column vector first.
    const eng::Mat4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    const eng::Vec3 screens[] = {{540, 960, 0.5f}, {100, 300, 10}, {1000, 1800, 50}};
    for (eng::Vec3 s : screens) {
        float w = 0;
        eng::Vec3 clip = Mul(viewProj, cam->ScreenToWorldPoint(s), w);
        EXPECT_NEAR(s.z, w, 1e-3f) << "clip w is the distance in front of the camera";
        // Turns the range -1 to 1 into pixels: x = 100 has clip.x / w of about -0.815, and (-0.815
        // + 1) * 0.5 * 1080 gives 100 again.
        EXPECT_NEAR(s.x, (clip.x / w + 1) * 0.5f * 1080, 0.05f);
        EXPECT_NEAR(s.y, (clip.y / w + 1) * 0.5f * 1920, 0.05f);
    }
    float w = 0;
    // Depth after the division runs from -1 on the near plane to 1 on the far plane.
    EXPECT_NEAR(-1.0f, Mul(viewProj, cam->ScreenToWorldPoint({540, 960, 0.5f}), w).z / w, 1e-4f);
    EXPECT_NEAR(1.0f, Mul(viewProj, cam->ScreenToWorldPoint({540, 960, 50}), w).z / w, 1e-3f);

    eng::Mat4 inv;
    ASSERT_TRUE(cam->projectionMatrix().Inverse(inv));
    eng::Mat4 id = cam->projectionMatrix() * inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(r == c ? 1.0f : 0.0f, id.At(r, c), 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCamera) {
    EXPECT_EQ(cam, eng::Camera::Main());
    auto& second = world.CreateObject("second")->AddComponent<eng::Camera>();
    cam->SetEnabled(false);
    EXPECT_EQ(&second, eng::Camera::Main());
    second.isMain = false;
    EXPECT_EQ(nullptr, eng::Camera::Main());
    world.input.screenHeight = 0;
    EXPECT_FLOAT_EQ(1.0f, cam->aspect()) << "no screen yet: a square view, not a division by zero";
}

}  // namespace

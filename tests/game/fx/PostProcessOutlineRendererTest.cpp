/*
 * Checks what the outline renderer hands to its shader through a material: the settings under
 * their property names, and a matrix that leads from clip space back to view space. Render fills
 * the material from the outline settings and the camera, and the test reads it back. The matrix is
 * tested by sending points through the texture projection and back again.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/fx/PostProcessOutline.h"
#include "game/fx/PostProcessOutlineRenderer.h"

namespace {

struct V4 {
    float x, y, z, w;
};

// Multiplies the matrix by a column vector; dividing by w is left to the caller.
V4 Apply(const eng::Mat4& m, V4 v) {
    float in[4] = {v.x, v.y, v.z, v.w}, out[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r] += m.At(r, c) * in[c];
    return {out[0], out[1], out[2], out[3]};
}

class PostProcessOutlineRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.input.screenWidth = 540;
        world.input.screenHeight = 960;
        camera = &world.CreateObject("Main Camera")->AddComponent<eng::Camera>();
        camera->fieldOfView = 56;
        camera->nearClipPlane = 0.5f;
        camera->farClipPlane = 40;
    }
    eng::World world;
    eng::Camera* camera = nullptr;
};

TEST_F(PostProcessOutlineRendererTest, EverySettingReachesTheSheetUnderTheShadersNames) {
    // The numbers all differ, so two settings written under each other's names would be noticed.
    PostProcessOutline outline;
    outline.color = {0.9f, 0.7f, 0.2f, 0.5f};
    outline.scale = 3;
    outline.depthThreshold = 2.5f;
    outline.normalThreshold = 0.25f;
    outline.depthNormalThreshold = 0.6f;
    outline.depthNormalThresholdScale = 4;
    eng::Material sheet;
    PostProcessOutlineRenderer().Render(outline, *camera, sheet);
    EXPECT_EQ(sheet.shader, "Hidden/Wizard/Outline");
    EXPECT_EQ(sheet.GetColor("_Color"), outline.color);
    EXPECT_FLOAT_EQ(sheet.GetFloat("_Scale"), 3);
    EXPECT_FLOAT_EQ(sheet.GetFloat("_DepthThreshold"), 2.5f);
    EXPECT_FLOAT_EQ(sheet.GetFloat("_NormalThreshold"), 0.25f);
    EXPECT_FLOAT_EQ(sheet.GetFloat("_DepthNormalThreshold"), 0.6f);
    EXPECT_FLOAT_EQ(sheet.GetFloat("_DepthNormalThresholdScale"), 4);
    EXPECT_TRUE(sheet.HasProperty("_ClipToView"));
}

// The texture projection sends view points to rows counted downwards and depths 0 (near) to 1 (far); the
// sheet's matrix takes them back.
TEST_F(PostProcessOutlineRendererTest, ClipToViewUndoesTheTextureProjection) {
    eng::Material sheet;
    PostProcessOutlineRenderer().Render(PostProcessOutline{}, *camera, sheet);
    const eng::Mat4 toClip = PostProcessOutlineRenderer::TextureProjection(camera->projectionMatrix());
    const eng::Mat4 back = sheet.GetMatrix("_ClipToView");

    // The camera looks along negative z, so its near plane at 0.5 and far plane at 40 lie at z
    // -0.5 and -40.
    const V4 nearCentre = Apply(toClip, {0, 0, -0.5f, 1});
    EXPECT_NEAR(nearCentre.z / nearCentre.w, 0, 1e-4f);
    const V4 farCentre = Apply(toClip, {0, 0, -40, 1});
    EXPECT_NEAR(farCentre.z / farCentre.w, 1, 1e-4f);
    const V4 above = Apply(toClip, {0, 1, -5, 1});
    EXPECT_LT(above.y / above.w, 0) << "a point above the middle lies in the upper rows";

    for (V4 p : {V4{0.3f, -0.8f, -3, 1}, V4{-2, 1.5f, -12, 1}}) {
        const V4 clip = Apply(toClip, p);
        // The point goes in already divided by w, with w set to 1, so the scale is lost and the
        // result needs a division by its own w.
        const V4 view = Apply(back, {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, 1});
        EXPECT_NEAR(view.x / view.w, p.x, 1e-3f);
        EXPECT_NEAR(view.y / view.w, p.y, 1e-3f);
        // Depth gets a wider tolerance because clip depth is crowded towards 1: a point 12 away is
        // already at about 0.970, so a small rounding error there moves the recovered z much
        // further.
        EXPECT_NEAR(view.z / view.w, p.z, 1e-2f);
    }
}

}  // namespace

// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/fx/PostProcessOutline.h"
#include "game/fx/PostProcessOutlineRenderer.h"
#include "platform/sdl/OutlineShader.h"

namespace {

constexpr int kSize = 200;

// A camera at the origin looking along +z at two opaque squares: a small one at depth 5 over a large one
// behind it at depth 6, both on the outline layer unless a case says otherwise. On the 200 px screen (60 degrees)
// the small square spans about 83..117 px and the large one about 14..186 px.
class OutlineShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        PictureRecipe square;
        square.name = "square";
        PictureShape rect;
        rect.kind = "rect";
        rect.params = {0, 0, 1, 1};
        square.shapes.push_back(rect);
        content.pictures.push_back(square);
        world.input.screenWidth = kSize;
        world.input.screenHeight = kSize;
        camera = &world.CreateObject("Main Camera")->AddComponent<eng::Camera>();
        camera->fieldOfView = 60;
        front = Square("Front", {0, 0, 5}, 1);
        back = Square("Back", {0, 0, 6}, 6);
    }
    eng::GameObject* Square(const std::string& name, eng::Vec3 at, float size) {
        eng::GameObject* obj = world.CreateObject(name);
        obj->transform().SetPosition(at);
        obj->transform().localScale = {size, size, 1};
        obj->AddComponent<eng::MeshRenderer>().look = "square";
        obj->SetLayer(PostProcessOutline::kLayer);
        return obj;
    }
    const std::vector<plat::OutlineSpan>& Run(const PostProcessOutline& settings) {
        eng::Material sheet;
        PostProcessOutlineRenderer().Render(settings, *camera, sheet);
        return shader.Run(sheet, world, *camera, {}, kSize, kSize);
    }
    // Line pixels inside the rect [x0, x1) x [y0, y1).
    static int Pixels(const std::vector<plat::OutlineSpan>& spans, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (const plat::OutlineSpan& s : spans)
            if (s.y >= y0 && s.y < y1) n += std::max(0, std::min(s.x1, x1) - std::max(s.x0, x0));
        return n;
    }
    // The line between the two squares: round the small one, well inside the large one.
    static int Inner(const std::vector<plat::OutlineSpan>& spans) { return Pixels(spans, 76, 76, 124, 124); }
    // The silhouette of the large square against nothing.
    static int Outer(const std::vector<plat::OutlineSpan>& spans) {
        return Pixels(spans, 0, 0, kSize, kSize) - Pixels(spans, 60, 60, 140, 140);
    }

    ContentDatabase content;
    plat::OutlineShader shader{content};
    eng::World world;
    eng::Camera* camera = nullptr;
    eng::GameObject* front = nullptr;
    eng::GameObject* back = nullptr;
};

TEST_F(OutlineShaderTest, TheSilhouetteIsLinedAndTheInsideOfASurfaceIsNot) {
    const std::vector<plat::OutlineSpan> spans = Run(PostProcessOutline{});
    EXPECT_GT(Outer(spans), 4 * 90) << "all four sides of the large square";
    EXPECT_GT(Inner(spans), 4 * 30) << "round the small square, a step in depth";
    EXPECT_EQ(Pixels(spans, 88, 88, 112, 112), 0) << "nothing inside the small square";
    EXPECT_EQ(Pixels(spans, 122, 60, 140, 140), 0) << "nothing on the large square between the two lines";
    for (const plat::OutlineSpan& s : spans) {
        ASSERT_TRUE(s.x0 >= 0 && s.x1 <= kSize && s.x0 < s.x1 && s.y >= 0 && s.y < kSize);
        EXPECT_TRUE(s.x0 >= 10 && s.x1 <= 190 && s.y >= 10 && s.y < 190) << "a line far from both squares";
    }
}

struct ThresholdCase {
    const char* name;
    float depthThreshold;
    float normalThreshold;
    float backTurn;  // degrees the large square is turned about the vertical
    bool innerLine;
};

TEST_F(OutlineShaderTest, TheThresholdsDecideWhichStepsAreLined) {
    const ThresholdCase cases[] = {
        {"a step in depth above the depth threshold", 1.5f, 0.4f, 0, true},
        {"the same step under a higher depth threshold", 100, 0.4f, 0, false},
        {"a turn in facing above the normal threshold", 100, 0.4f, 60, true},
        {"the same turn under a higher normal threshold", 100, 1.5f, 60, false},
    };
    for (const ThresholdCase& c : cases) {
        back->transform().SetRotation(eng::Quat::Euler(0, c.backTurn, 0));
        PostProcessOutline settings;
        settings.depthThreshold = c.depthThreshold;
        settings.normalThreshold = c.normalThreshold;
        const std::vector<plat::OutlineSpan> spans = Run(settings);
        if (c.innerLine)
            EXPECT_GT(Inner(spans), 4 * 30) << c.name;
        else
            EXPECT_EQ(Inner(spans), 0) << c.name;
        EXPECT_GT(Pixels(spans, 0, 0, kSize, kSize), Inner(spans)) << c.name << ": the silhouette stays";
    }
}

// Seen edge-on a surface's depth runs away fast; the depth threshold grows there so it is not lined all over.
TEST_F(OutlineShaderTest, AnEdgeOnSurfaceRaisesTheDepthThreshold) {
    front->SetLayer("Default");
    back->transform().SetRotation(eng::Quat::Euler(0, 80, 0));
    PostProcessOutline lenient;
    lenient.depthThreshold = 1.2f;  // under the steep surface's own steps, over them once scaled for its turn
    PostProcessOutline strict = lenient;
    strict.depthNormalThresholdScale = 0;
    strict.normalThreshold = lenient.normalThreshold = 10;
    const int withScale = Pixels(Run(lenient), 0, 0, kSize, kSize);
    const int without = Pixels(Run(strict), 0, 0, kSize, kSize);
    EXPECT_GT(without, withScale) << "without the scale the steep surface's own depth steps are lined";
}

TEST_F(OutlineShaderTest, TheScaleWidensTheLineAndOnlyTheOutlineLayerIsDrawn) {
    PostProcessOutline thin, wide;
    wide.scale = 4;
    const int thinPixels = Outer(Run(thin));
    const int widePixels = Outer(Run(wide));
    EXPECT_GT(widePixels, thinPixels * 2);

    front->SetLayer("Default");
    back->SetLayer("Default");
    EXPECT_TRUE(Run(thin).empty());
    back->SetLayer(PostProcessOutline::kLayer);
    back->transform().SetPosition({0, 0, -3});  // behind the camera
    EXPECT_TRUE(Run(thin).empty());
}

// A long wall beside the camera, running from behind it into the distance: its lines reach the screen's edge.
TEST_F(OutlineShaderTest, APictureReachingBehindTheCameraIsLinedWhereverItIsSeen) {
    front->SetLayer("Default");
    back->transform().SetPosition({-1, 0, 4});
    back->transform().SetRotation(eng::Quat::Euler(0, 90, 0));
    back->transform().localScale = {20, 1, 1};
    const std::vector<plat::OutlineSpan> spans = Run(PostProcessOutline{});
    ASSERT_FALSE(spans.empty());
    int leftmost = kSize;
    for (const plat::OutlineSpan& s : spans) leftmost = std::min(leftmost, s.x0);
    EXPECT_EQ(leftmost, 0);
}

}  // namespace

#endif

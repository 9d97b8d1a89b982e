// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sdl/PictureRaster.h"
#include "platform/sdl/SceneRenderer.h"

namespace {

constexpr int kLevelWidth = 120;
constexpr int kLevelHeight = 200;

// A camera at the origin looking along +z at a wall 5 units square at depth 5, wider than the screen: its left
// half red, its right half blue, its lowest quarter green. Large and level, it is drawn in bands cut to the
// screen; these tests check the bands put every part of the picture where the projection puts it.
class LevelPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        PictureRecipe wall;
        wall.name = "level_wall";
        for (const auto& [params, colour] : {std::pair{std::vector<float>{0, 0, 0.5f, 1}, eng::Color{1, 0, 0, 1}},
                                             {std::vector<float>{0.5f, 0, 0.5f, 1}, eng::Color{0, 0, 1, 1}},
                                             {std::vector<float>{0, 0, 1, 0.25f}, eng::Color{0, 1, 0, 1}}}) {
            PictureShape s;
            s.kind = "rect";
            s.params = params;
            s.colour = colour;
            wall.shapes.push_back(s);
        }
        content.pictures.push_back(wall);
        world.input.screenWidth = kLevelWidth;
        world.input.screenHeight = kLevelHeight;
        eng::Camera& camera = world.CreateObject("Main Camera")->AddComponent<eng::Camera>();
        camera.fieldOfView = 60;
        camera.backgroundColor = {0, 0, 0, 1};
        picture = world.CreateObject("Wall");
        picture->transform().SetPosition({0, 0, 5});
        picture->transform().localScale = {5, 5, 1};
        picture->AddComponent<eng::MeshRenderer>().look = "level_wall";
        surface = SDL_CreateRGBSurfaceWithFormat(0, kLevelWidth, kLevelHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        ASSERT_NE(renderer, nullptr);
        scene = std::make_unique<plat::SceneRenderer>(renderer, content);
    }
    void TearDown() override {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // What is seen at (x, y): 'r', 'g', 'b' for a pure colour, '-' for the dark around the wall.
    char SeenAt(int x, int y) {
        scene->Render(world);
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        if (p[0] > 150 && p[1] < 90 && p[2] < 90) return 'r';
        if (p[1] > 150 && p[0] < 90 && p[2] < 90) return 'g';
        if (p[2] > 150 && p[0] < 90 && p[1] < 90) return 'b';
        return p[0] < 60 && p[1] < 60 && p[2] < 60 ? '-' : '?';
    }

    ContentDatabase content;
    eng::World world;
    eng::GameObject* picture = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<plat::SceneRenderer> scene;
};

// One unit at depth 5 is 34.6 px on this screen: the wall runs from y 13 to 187 and past both sides.
TEST_F(LevelPictureTest, AWallWiderThanTheScreenLandsWhereItsProjectionSays) {
    struct Case {
        int x, y;
        char seen;
    };
    const Case cases[] = {
        {20, 60, 'r'},  {100, 60, 'b'}, {2, 100, 'r'}, {117, 100, 'b'},  // the halves, out to the screen's edges
        {30, 175, 'g'}, {90, 175, 'g'},                                  // the lowest quarter, y up
        {60, 6, '-'},   {60, 194, '-'},                                  // above and below the wall
    };
    for (const Case& c : cases) EXPECT_EQ(SeenAt(c.x, c.y), c.seen) << "at " << c.x << ", " << c.y;
}

TEST_F(LevelPictureTest, AWallSeenFromBehindIsMirroredAndATintedOneKeepsItsTint) {
    picture->transform().localRotation = eng::Quat::AngleAxis(180, eng::Vec3::Up());
    EXPECT_EQ(SeenAt(20, 60), 'b');
    EXPECT_EQ(SeenAt(100, 60), 'r');
    picture->transform().localRotation = eng::Quat::Identity();
    auto material = std::make_shared<eng::Material>();
    material->SetColor({0.5f, 0.5f, 0.5f, 1});
    picture->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    scene->Render(world);
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + 60 * surface->pitch + 20 * 4;
    EXPECT_NEAR(p[0], 128, 12) << "the material's colour darkens the wall";
}

}  // namespace

#endif  // RUNES_HAVE_SDL

// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/PostProcessProfile.h"
#include "engine/ui/Canvas.h"
#include "game/fx/LiquidShaderController.h"
#include "game/fx/PostProcessOutline.h"
#include "game/tower/navigation/TowerNavigationManager.h"
#include "game/tower/navigation/TowerStations.h"
#include "platform/sdl/PictureRaster.h"
#include "platform/sdl/SceneRenderer.h"
#include "tests/game/progress/GameHarness.h"

namespace {

// The world's screen, the surface and the pixels read back share this size, so camera coordinates
// and image pixels match one to one.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

// Starts inside out, so the first point taken in with min and max sets all four edges. While no
// point has been added, Holds is false for any pixel at the small margins used here.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool Holds(int x, int y, float margin) const {
        return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
};

// The tower of a new game, its welcome still open, drawn the way `runes shot` draws it: by the scene renderer
// into a software surface. One game and one renderer serve the whole suite, which spares settling the game and
// painting every picture again for each test; each test starts from the content's outline.
class TowerPictureTest : public ::testing::Test {
protected:
    struct Shared {
        progresstest::GameRun game{""};
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::unique_ptr<plat::SceneRenderer> scene;
        std::shared_ptr<PostProcessOutline> outline;
        PostProcessOutline authored;
        // The scene renderer draws through `renderer`, which draws into `surface`, so they go in
        // that order. The explicit reset matters: members are destroyed only after this body, when
        // the SDL renderer would already be gone.
        ~Shared() {
            scene.reset();
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
        }
    };
    static void SetUpTestSuite() {
        shared = new Shared;
        eng::World& world = shared->game.world;
        // A quarter of the phone's pixels keeps the software drawing quick.
        world.input.screenWidth = kWidth;
        world.input.screenHeight = kHeight;
        shared->game.Settle();
        shared->game.Frames(180);  // the loading cover has lifted
        if (const auto& profile = world.renderSettings.postProcess)
            for (const auto& settings : profile->settings)
                if (auto o = std::dynamic_pointer_cast<PostProcessOutline>(settings)) shared->outline = o;
        if (shared->outline) shared->authored = *shared->outline;
        shared->surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        shared->renderer = shared->surface ? SDL_CreateSoftwareRenderer(shared->surface) : nullptr;
        if (shared->renderer)
            shared->scene = std::make_unique<plat::SceneRenderer>(shared->renderer, progresstest::TestContent());
    }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(shared->scene) << SDL_GetError();
        stations = TowerStations::Instance();
        ASSERT_TRUE(stations && TowerNavigationManager::Instance());
        ASSERT_TRUE(shared->outline) << "the tower's profile has the outline";
        outline = shared->outline.get();
        *outline = shared->authored;
    }
    // The room alone: the interface's bar and station panel may lie over a station, and they are not what these
    // pictures judge.
    plat::RgbaImage Shoot() {
        std::vector<eng::Canvas*> canvases, hidden;
        game.world.FindAll<eng::Canvas>(canvases);
        for (eng::Canvas* c : canvases)
            if (c->enabled()) {
                c->SetEnabled(false);
                hidden.push_back(c);
            }
        shared->scene->Render(game.world);
        for (eng::Canvas* c : hidden) c->SetEnabled(true);
        plat::RgbaImage img;
        img.width = kWidth;
        img.height = kHeight;
        img.pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        EXPECT_EQ(
            SDL_RenderReadPixels(shared->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), kWidth * 4), 0);
        return img;
    }
    // Where the station's picture lies on screen (rows from the top).
    Box OnScreen(const std::string& station) {
        Box box;
        const eng::Camera* camera = TowerNavigationManager::Instance()->cam.get();
        const eng::GameObject* picture = game.world.FindObject("Station " + station);
        EXPECT_TRUE(camera && picture);
        if (!camera || !picture) return box;
        for (eng::Vec2 c : {eng::Vec2{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
            const eng::Vec3 s = camera->WorldToScreenPoint(picture->transform().TransformPoint({c.x, c.y, 0}));
            const float y = static_cast<float>(kHeight) - s.y;
            box = {std::min(box.x0, s.x), std::min(box.y0, y), std::max(box.x1, s.x), std::max(box.y1, y)};
        }
        return box;
    }
    // The view without the outline, to compare with.
    plat::RgbaImage Plain() {
        outline->enabled = false;
        plat::RgbaImage img = Shoot();
        outline->enabled = true;
        return img;
    }
    // The pixels the outline changes from the plain view; `with` gets the outlined picture.
    std::vector<std::pair<int, int>> OutlinePixels(const plat::RgbaImage& plain, plat::RgbaImage& with) {
        with = Shoot();
        std::vector<std::pair<int, int>> changed;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) {
                const uint8_t *a = with.At(x, y), *b = plain.At(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24)
                    changed.push_back({x, y});
            }
        return changed;
    }

    static inline Shared* shared = nullptr;
    // Bound anew for each test's fixture object, which is built after SetUpTestSuite has filled
    // `shared`; before that it would go through a null pointer.
    progresstest::GameRun& game = shared->game;
    TowerStations* stations = nullptr;
    PostProcessOutline* outline = nullptr;
};

TEST_F(TowerPictureTest, TheStationInViewIsOutlinedInTheOutlineColourAndTheLineMovesWithTheView) {
    for (const char* name : {"spells", "crafting"}) {
        ASSERT_TRUE(stations->Face(name));
        game.Frames(2);
        const Box station = OnScreen(name);
        plat::RgbaImage picture;
        // Plain() runs first as an argument and leaves the outline on, so the second picture,
        // drawn inside OutlinePixels, has the line.
        const std::vector<std::pair<int, int>> line = OutlinePixels(Plain(), picture);
        ASSERT_GT(line.size(), 150u) << name << ": a line round the station";
        int inside = 0, amber = 0;
        for (auto [x, y] : line) {
            inside += station.Holds(x, y, 3);
            const uint8_t* p = picture.At(x, y);
            // Amber means strong red and green with blue well behind red: (200, 150, 100) counts,
            // (200, 150, 150) does not.
            amber += p[0] > 170 && p[1] > 120 && p[0] > p[2] + 60;
        }
        EXPECT_EQ(inside, static_cast<int>(line.size())) << name << ": every line pixel hugs the station";
        EXPECT_GT(amber, static_cast<int>(line.size()) * 9 / 10) << name << ": in the tower's outline colour";
        // A line round its silhouette, not a tint over it.
        EXPECT_LT(static_cast<float>(line.size()), 0.15f * (station.x1 - station.x0) * (station.y1 - station.y0))
            << name;
    }
}

TEST_F(TowerPictureTest, TheColourAndWidthOfTheLineComeFromTheSettings) {
    ASSERT_TRUE(stations->Face("spells"));
    game.Frames(2);
    // One plain picture serves both widths, since scale and colour have no effect while the
    // outline is off.
    const plat::RgbaImage plain = Plain();
    plat::RgbaImage picture;
    outline->scale = 1;
    const size_t thin = OutlinePixels(plain, picture).size();
    outline->scale = 5;
    // In bytes this is about (51, 230, 255), which the cyan test below accepts and the amber one
    // above would reject.
    outline->color = {0.2f, 0.9f, 1, 1};
    const std::vector<std::pair<int, int>> line = OutlinePixels(plain, picture);
    EXPECT_GT(line.size(), thin * 2);
    ASSERT_FALSE(line.empty());
    int cyan = 0;
    for (auto [x, y] : line) {
        const uint8_t* p = picture.At(x, y);
        cyan += p[2] > 200 && p[1] > 180 && p[0] < 100;
    }
    EXPECT_GT(cyan, static_cast<int>(line.size()) * 9 / 10);
}

TEST_F(TowerPictureTest, TheShelfsPotionsSloshAsTheirWobbleChanges) {
    ASSERT_TRUE(stations->Face("potions"));
    game.Frames(2);
    std::vector<eng::MeshRenderer*> renderers;
    game.world.FindAll<eng::MeshRenderer>(renderers);
    std::vector<eng::MeshRenderer*> bottles;
    // The controller sits on the same object as the renderer it drives, so its presence picks the
    // bottles out of all mesh renderers.
    for (eng::MeshRenderer* r : renderers)
        if (r->gameObject().GetComponent<LiquidShaderController>()) bottles.push_back(r);
    ASSERT_GE(bottles.size(), 3u) << "the potion shelf holds bottles whose liquid moves";
    // No frame may run between this picture and the tilted one, or other motion in the room would
    // be counted as moving liquid.
    const plat::RgbaImage before = Shoot();
    for (eng::MeshRenderer* b : bottles) {
        b->material().SetFloat(LiquidShaderController::kWobbleX, 0.8f);
        b->material().SetFloat(LiquidShaderController::kWobbleZ, -0.8f);
    }
    // The wobble is drawn exactly as the material says: without a step its controller does not move it on.
    const plat::RgbaImage tilted = Shoot();
    int moved = 0;
    // Red alone is compared, and a pixel counts once however far it changed.
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) moved += std::abs(before.At(x, y)[0] - tilted.At(x, y)[0]) > 30;
    EXPECT_GT(moved, 80) << "the liquid surfaces tilt";
}

}  // namespace
#endif

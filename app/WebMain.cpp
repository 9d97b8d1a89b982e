// The phone build's program (built only by platform/web's CMake): `runes play` itself, with the saves in the
// browser's storage (mounted and loaded by the page before this runs) and offline when the browser says there is
// no network; the battle's console lines and the gesture and save queries are for tools that drive the page.
#include <emscripten/emscripten.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/BattleConsole.h"
#include "app/BattleSim.h"
#include "app/Command.h"
#include "app/PlayCommand.h"
#include "app/ProgressCommands.h"
#include "engine/Camera.h"
#include "engine/Json.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/Enemy.h"
#include "game/scenes/GameContent.h"
#include "platform/web/BrowserFetch.h"
#include "platform/web/BrowserFrontend.h"
#include "platform/web/BrowserImports.h"

namespace {

// The same gestures `runes sim` scripts play: a spell's rune across the middle of the screen, a tap on the enemy.
constexpr int kTracePoints = 30;
constexpr float kTraceSizeShare = 0.55f;
constexpr float kLeadInPixels = 16.0f;
constexpr const char* kSaveFolder = "/saves";  // the page mounts the browser's storage here

eng::Json Point(eng::Vec2 p, float cssPerPixel) { return eng::Json::array({p.x * cssPerPixel, p.y * cssPerPixel}); }

}  // namespace

// Where a finger would go for a gesture, in CSS pixels of the canvas (origin top-left): "trace:SPELL" gives the
// rune's points after a short lead-in, "enemy" the enemy's centre, "button:NAME" the centre of that shown
// button; [] when there is none. For tools that drive the
// page with real touches (the browser test).
extern "C" EMSCRIPTEN_KEEPALIVE const char* runes_web_gesture(const char* what) {
    static std::string answer;
    eng::Json points = eng::Json::array();
    eng::World* world = eng::World::CurrentOrNull();
    int sizes[4] = {0, 0, 0, 0};
    runes_canvas_sizes(sizes);
    const float cssPerPixel = sizes[2] > 0 ? static_cast<float>(sizes[0]) / static_cast<float>(sizes[2]) : 1.0f;
    const std::string request = what ? what : "";
    if (world && request.rfind("trace:", 0) == 0) {
        if (const SpellContent* c = GameContent::Game().SpellContentOf(request.substr(6)); c && c->path.size() >= 2) {
            const float w = static_cast<float>(world->input.screenWidth),
                        h = static_cast<float>(world->input.screenHeight);
            const std::vector<eng::Vec2> stroke =
                app::BattleSim::StrokePoints(c->path, {w * 0.5f, h * 0.5f}, w * kTraceSizeShare, kTracePoints);
            eng::Vec2 lead = stroke[0] - stroke[1];
            lead = lead.Magnitude() > 0 ? lead * (kLeadInPixels / lead.Magnitude()) : eng::Vec2{kLeadInPixels, 0};
            points.push_back(Point(stroke[0] + lead, cssPerPixel));
            for (eng::Vec2 p : stroke) points.push_back(Point(p, cssPerPixel));
        }
    } else if (world && request.rfind("button:", 0) == 0) {
        if (eng::Button* b = eng::UIHitTest::FindButton(*world, request.substr(7)))
            if (const auto* rt = b->gameObject().GetComponent<eng::RectTransform>()) {
                const eng::Vec2 c = rt->ScreenRect().center();
                points.push_back(Point({c.x, static_cast<float>(world->input.screenHeight) - c.y}, cssPerPixel));
            }
    } else if (world && request == "enemy") {
        std::vector<Enemy*> enemies;
        world->FindAll<Enemy>(enemies);
        eng::Camera* camera = eng::Camera::Main();
        if (!enemies.empty() && camera) {
            const eng::Vec3 s = camera->WorldToScreenPoint(enemies.front()->Center());
            points.push_back(Point({s.x, static_cast<float>(world->input.screenHeight) - s.y}, cssPerPixel));
        }
    }
    answer = eng::JsonDump(points);
    return answer.c_str();
}

// Every save variable as the save folder holds it now, as `runes save show` prints them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* runes_web_saves() {
    static std::string answer;
    std::string err;
    answer.clear();
    if (app::SaveShow(std::string(kSaveFolder), answer, err) != 0) answer = "error: " + err;
    return answer.c_str();
}

int main() {
    std::vector<std::string> args{"--data-dir", kSaveFolder};
    if (!runes_online()) args.push_back("--offline");
    // Served by the cloud server, the page signs in to its own origin (the panel tells a page served without one).
    if (const std::string origin = plat::BrowserFetch::Origin(); !origin.empty()) {
        args.push_back("--cloud");
        args.push_back(origin);
    }
    // The session never returns (the page is the loop): the console lives as long as the page.
    static app::BattleConsole console{std::cout};
    plat::WatchEachFrame([](const eng::World& world) { console.Watch(world); });
    app::CommandIO io{std::cin, std::cout, std::cerr};
    return app::RunPlay(args, io);
}

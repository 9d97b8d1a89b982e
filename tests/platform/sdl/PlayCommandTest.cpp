// `runes play` end to end: without a display it says so; on a virtual display a player's mouse, sent by xdotool,
// drinks a potion and traces a rune, and the window closes cleanly with the save written.
// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Json.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/ui/TowerMenusBuilder.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/Tutorial.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/platform/sdl/BattleRoom.h"
#include "tests/platform/sdl/Processes.h"

namespace {

const proctest::EnvChanges kNoDisplay{
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};

// A virtual X display of its own for the test; the display number is what Xvfb reports on fd 3.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& dir) {
        const std::string xvfb = proctest::Which("Xvfb");
        int fds[2];
        if (xvfb.empty() || pipe(fds) != 0) return;
        server_ = std::make_unique<proctest::Child>(
            std::vector<std::string>{xvfb, "-displayfd", "3", "-screen", "0", "640x1024x24", "-nolisten", "tcp"},
            proctest::EnvChanges{}, dir, fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    const std::string& name() const { return name_; }

private:
    std::unique_ptr<proctest::Child> server_;
    std::string name_;
};

// Window coordinates (top-left origin) of a button's centre, from the same HUD laid out at 540 x 960.
eng::Vec2 ButtonCentre(const std::string& name) {
    sdltest::BattleRoom room;
    room.Step();
    eng::Button* b = eng::UIHitTest::FindButton(room.world, name);
    if (!b) return {};
    const eng::Rect r = b->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    return {r.center().x, 960.0f - r.center().y};
}

// Window coordinates of the lesson's "Next" where the dungeon's speech panel has it, at 540 x 960.
eng::Vec2 BattleLessonNext() {
    sdltest::BattleRoom room;
    towermenus::BuildTutorialPanel(room.world, ContentDatabase::Game(), towermenus::SpeechPanelPlace::kHigh);
    Tutorial* tutorial = Tutorial::Instance();
    if (!tutorial || !tutorial->m_TutorialHolder) return {};
    tutorial->m_TutorialHolder->SetActive(true);
    room.Step(60);  // the panel slides in as it shows
    eng::Button* b = eng::UIHitTest::FindButton(room.world, "TutorialNext");
    if (!b) return {};
    const eng::Rect r = b->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    return {r.center().x, 960.0f - r.center().y};
}

// The rune's clean path fitted into a square 55 % of the width around the middle, as a finger would draw it.
std::vector<eng::Vec2> RuneStroke(const std::string& spell) {
    const SpellContent* c = ContentDatabase::Game().SpellContentOf(spell);
    std::vector<eng::Vec2> out;
    if (!c || c->path.size() < 2) return out;
    const float size = 540 * 0.55f;
    for (size_t i = 0; i + 1 < c->path.size(); ++i)
        for (int k = 0; k < 8; ++k) {
            const float t = static_cast<float>(k) / 8.0f;
            const eng::Vec2 p = c->path[i] + (c->path[i + 1] - c->path[i]) * t;
            out.push_back({270 + (p.x - 0.5f) * size, 480 - (p.y - 0.5f) * size});
        }
    const eng::Vec2 last = c->path.back();
    out.push_back({270 + (last.x - 0.5f) * size, 480 - (last.y - 0.5f) * size});
    return out;
}

// Window coordinates of a tower control's centre, from a new game's tower laid out at 540 x 960 with `screen`
// open.
eng::Vec2 TowerControl(const std::string& screen, const std::string& name) {
    progresstest::GameRun game("");
    game.world.input.screenWidth = 540;
    game.world.input.screenHeight = 960;
    game.Settle();
    if (!screen.empty()) TowerScreens::Open(game.world, screen);
    game.Frames(2);
    eng::Button* b = eng::UIHitTest::FindButton(game.world, name);
    if (!b) return {};
    const eng::Rect r = b->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
    return {r.center().x, 960.0f - r.center().y};
}

std::string Int(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

// One window session: the game starts on the virtual display, the mouse drinks the mana tonic (second belt
// slot) and draws Splash's rune with the button held, then Escape closes the window. `why` is set when the
// session could not be played through; otherwise `out` is the game's first output line.
struct Session {
    std::string why;
    std::string out;
};

Session PlayTracedSplash(const proctest::EnvChanges& env, const std::string& dir, const std::string& data,
                         const std::string& xdotool) {
    Session s;
    // A returning apprentice: the master's welcome, the brewing table's and the spell book's lessons it leads to,
    // and the map's first lesson were read in an earlier session.
    const std::string seen = dir + "/lessons_read.json";
    {
        std::ofstream script(seen);
        script << R"([{"frame":30,"button":"TutorialNext"},{"frame":60,"button":"TutorialNext"},
            {"frame":120,"button":"RenameConfirm"},{"frame":160,"button":"TutorialNext"},
            {"frame":190,"button":"TutorialNext"},{"frame":220,"button":"TutorialNext"},
            {"frame":250,"button":"TutorialNext"},{"frame":280,"button":"TutorialNext"},
            {"frame":310,"button":"TutorialNext"},
            {"frame":450,"button":"TutorialNext"},{"frame":480,"button":"TutorialNext"},
            {"frame":510,"button":"TutorialNext"},{"frame":540,"button":"TutorialNext"},
            {"frame":570,"button":"TutorialNext"},{"frame":600,"button":"TutorialNext"},
            {"frame":660,"button":"CloseScreen"},
            {"frame":760,"button":"TutorialNext"},{"frame":790,"button":"TutorialNext"},
            {"frame":820,"button":"TutorialNext"},{"frame":850,"button":"TutorialNext"},
            {"frame":920,"button":"CloseScreen"},{"frame":1000,"button":"Goto_map"},
            {"frame":1100,"button":"TutorialNext"},{"frame":1130,"button":"TutorialNext"},
            {"frame":1160,"button":"TutorialNext"},{"frame":1190,"button":"TutorialNext"},
            {"frame":1220,"button":"TutorialNext"},{"frame":1280,"button":"CloseScreen"}])";
    }
    const proctest::Result before =
        proctest::Run({RUNES_BINARY, "sim", "--data-dir", data, "--scene", "Tower", "--script", seen}, env, 120);
    if (before.exitCode != 0) return {"the earlier session did not play: " + before.err, ""};
    proctest::Child game({RUNES_BINARY, "play", "--mute", "--offline", "--data-dir", data, "--size", "540x960"}, env,
                         dir);
    if (!game.WaitForError("in the tower", 60)) return {"the tower did not show: " + game.err(), ""};
    const proctest::Result found = proctest::Run({xdotool, "search", "--sync", "--name", "^Rune Tower$"}, env, 20);
    if (found.exitCode != 0) return {"no window was found: " + found.err, ""};
    const std::string window = found.out.substr(0, found.out.find('\n'));
    // To the map table by the navigation panel, the first dungeon's card, the first two potions onto the belt.
    const eng::Vec2 table = TowerControl("", "Goto_map");
    const eng::Vec2 play = TowerControl("map", "Play_cellar");
    const eng::Vec2 first = TowerControl("potions", "PreparePotion0");
    const eng::Vec2 second = TowerControl("potions", "PreparePotion1");
    const eng::Vec2 done = TowerControl("potions", "FinishSelection");
    const eng::Vec2 next = BattleLessonNext();
    if (table.x <= 0 || play.x <= 0 || first.x <= 0 || second.x <= 0 || done.x <= 0 || next.x <= 0)
        return {"the tower's controls were not found", ""};
    // Each click waits for the screen it leads to, however slowly the window draws.
    auto click = [&](eng::Vec2 at, const std::string& pause) {
        return proctest::Run(
            {xdotool, "mousemove", "--window", window, Int(at.x), Int(at.y), "click", "1", "sleep", pause}, env, 30);
    };
    if (click(table, "0.1").exitCode != 0) return {"xdotool could not click the map table", ""};
    if (!game.WaitForError("the map screen is open", 60)) return {"the map did not open: " + game.err(), ""};
    if (click(play, "0.1").exitCode != 0) return {"xdotool could not click the dungeon's card", ""};
    if (!game.WaitForError("the potions screen is open", 60)) return {"the belt did not open: " + game.err(), ""};
    for (eng::Vec2 at : {first, second, done})
        if (click(at, "0.3").exitCode != 0) return {"xdotool could not click the belt", ""};
    if (!game.WaitForError("a battle begins", 60)) return {"the battle did not begin: " + game.err(), ""};
    // The stage banner and the run's fade-in pass, then the fight waits for its lesson: "Next" until the game says
    // the fight is on, however slowly the window draws (a press before the panel shows only taps the room).
    bool fightOn = false;
    for (int press = 0; press < 30 && !fightOn; ++press) {
        if (click(next, "0.3").exitCode != 0) return {"xdotool could not click the lesson's Next", ""};
        fightOn = game.WaitForError("the fight is on", 0.5);
    }
    if (!fightOn) return {"the fight did not begin after its lesson: " + game.err(), ""};

    const eng::Vec2 potion = ButtonCentre("PotionSlot1");
    std::vector<std::string> moves{xdotool,       "mousemove", "--window", window,  Int(potion.x),
                                   Int(potion.y), "click",     "1",        "sleep", "0.5"};
    const std::vector<eng::Vec2> stroke = RuneStroke("Splash");
    if (stroke.empty()) return {"Splash has no rune path in the content", ""};
    moves.insert(moves.end(),
                 {"mousemove", "--window", window, Int(stroke[0].x - 12), Int(stroke[0].y + 12), "mousedown", "1"});
    // A move every 60 ms: one move per frame even when the window draws slowly (the sanitizer build).
    for (const eng::Vec2& p : stroke)
        moves.insert(moves.end(), {"sleep", "0.06", "mousemove", "--window", window, Int(p.x), Int(p.y)});
    moves.insert(moves.end(), {"sleep", "0.05", "mouseup", "1", "sleep", "1", "key", "Escape"});
    const proctest::Result played = proctest::Run(moves, env, 30);
    if (played.exitCode != 0) return {"xdotool failed: " + played.err, ""};

    const std::optional<int> code = game.Wait(20);
    if (!code) return {"the window did not close on Escape", ""};
    if (*code != 0) return {"the game exited with " + std::to_string(*code) + ": " + game.err(), ""};
    const std::string out = game.out();
    s.out = out.substr(0, out.find('\n'));
    return s;
}

}  // namespace

TEST(PlayCommand, WithoutADisplayItSaysSoInOneLineAndSuggestsSim) {
    if (!proctest::RunesHas("play")) GTEST_SKIP() << "this runes has no play command (built without SDL?)";
    const proctest::Result r = proctest::Runes({"play", "--mute"}, kNoDisplay);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("runes sim"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(PlayCommand, UsageMistakesAreReportedBeforeAnyWindowOpens) {
    if (!proctest::RunesHas("play")) GTEST_SKIP() << "this runes has no play command (built without SDL?)";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"play", "--size", "big"}, std::vector<std::string>{"play", "--volume", "3"}}) {
        const proctest::Result r = proctest::Runes(args, kNoDisplay);
        EXPECT_EQ(r.exitCode, 2) << r.err;
    }
}

TEST(PlayCommand, AWindowOnAVirtualDisplayTakesATracedCastAndClosesCleanly) {
    if (!proctest::RunesHas("play")) GTEST_SKIP() << "this runes has no play command (built without SDL?)";
    const std::string xdotool = proctest::Which("xdotool");
    if (proctest::Which("Xvfb").empty() || xdotool.empty())
        GTEST_SKIP() << "Xvfb and xdotool are needed for the window test (Debian packages xvfb, xdotool)";
    const std::string dir = proctest::TempDir();
    VirtualDisplay display(dir);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    // SDL's own renderer: the virtual display's GL driver is not what is under test. Under the sanitizers the
    // X11 and D-Bus client libraries SDL loads keep a few allocations past exit, so the window's process is not
    // leak-checked; the drawing and the shot command are, in this program and in their own runs.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const proctest::EnvChanges env{
        {"DISPLAY", display.name()},       {"WAYLAND_DISPLAY", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt}, {"SDL_AUDIODRIVER", "dummy"},
        {"SDL_RENDER_DRIVER", "software"}, {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}};

    // The window runs in real time and takes one finger position a frame, as a touch screen gives. On a busy
    // machine one long frame while the finger turns the rune's corner flattens the drawing, so a session
    // whose trace did not cast is played once more before the verdict; every session's line is reported.
    std::string data, lines;
    eng::Json result;
    for (int attempt = 0; attempt < 2; ++attempt) {
        data = dir + "/save" + std::to_string(attempt);
        const Session s = PlayTracedSplash(env, dir, data, xdotool);
        ASSERT_TRUE(s.why.empty()) << s.why;
        lines += s.out + "\n";
        const auto parsed = eng::JsonParse(s.out);
        ASSERT_TRUE(parsed) << s.out;
        result = *parsed;
        if (result["lastTrace"] == "Cast") break;
    }
    EXPECT_EQ(result["lastTrace"], "Cast") << lines;
    EXPECT_EQ(result["lastSpell"], "Splash") << lines;
    EXPECT_GT(result["frames"].get<long>(), 30);
    EXPECT_TRUE(std::filesystem::exists(data + "/cloudsave.db")) << "the last save was written on the way out";
    std::filesystem::remove_all(dir);
}

#endif  // RUNES_HAVE_SDL

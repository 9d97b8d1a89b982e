// The phone build's battle lines, watched over a battle the battle sim plays headless.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/BattleConsole.h"
#include "app/BattleSim.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/scenes/GameContent.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/TouchScript.h"

namespace {

// A newline at the end of the text does not produce an extra empty line, so the counts below see
// only lines that were printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

plat::ScriptEntry Command(long frame, const char* kind, const char* argument) {
    plat::ScriptEntry e;
    e.frame = frame;
    e.kind = kind;
    e.argument = argument;
    return e;
}

// Two independent counts are compared: the battle's own tally and the lines the console printed
// from watching the world.
TEST(BattleConsoleTest, SaysOnceForEachMissileRuneAndHitOfABattle) {
    eng::World world;
    plat::HeadlessPlatform platform(world);
    app::BattleSim battle(world, GameContent::Game(), &platform);
    app::BattleSim::Options options;
    options.spells = std::vector<std::string>{"Splash"};
    options.potions = std::vector<std::string>{};
    std::string error;
    ASSERT_TRUE(battle.Setup(options, &error)) << error;
    // Five missiles pay for one Splash.
    plat::TouchScript script;
    // Five taps on frames 5 to 9, one missile each. The trace waits until frame 100 so that the
    // missiles have arrived and their magic is there to spend.
    for (long f = 5; f < 10; ++f) script.Add(Command(f, "tap", "enemy"));
    script.Add(Command(100, "trace", "Splash"));
    platform.SetScript(script);
    // The platform only plays the script; without this hook the taps and traces would never reach
    // the battle.
    platform.onCommand = [&battle](const plat::ScriptEntry& e) { battle.OnCommand(e); };

    std::ostringstream out;
    app::BattleConsole console(out);
    for (int i = 0; i < 400; ++i) {
        battle.RunFrame();
        // Watching follows every frame, so an event that lasts several frames is seen several
        // times and must still be printed once. The exact counts below would catch a repeat.
        console.Watch(world);
    }
    int launched = 0, hits = 0, casts = 0;
    for (const std::string& line : Lines(out.str())) {
        // A comparison adds 1 when it holds and 0 when it does not. Hits are matched by prefix
        // because the health that follows differs from hit to hit.
        launched += line == "battle: missile launched";
        hits += line.rfind("battle: enemy hit, health ", 0) == 0;
        casts += line == "battle: rune cast Splash";
    }
    EXPECT_EQ(battle.tally().missilesFired, 5);
    EXPECT_EQ(launched, 5) << out.str();
    EXPECT_EQ(casts, 1) << out.str();
    EXPECT_GE(hits, 5) << "each missile's arrival and the spell hurt the enemy\n" << out.str();
}

}  // namespace

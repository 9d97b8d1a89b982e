/*
 * Measures how far an enemy's attack timer advances while a finger draws and after it lifts, with
 * the slowing setting on or off. ReadAssist builds a fresh world per case, stores the setting
 * before the player is set up, and returns two half-second readings. The test holds them against a
 * table in which 0.25 means half pace and 0.5 full pace.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/combat/Enemy.h"
#include "game/progress/SettingsStore.h"
#include "services/CloudSaveService.h"
#include "tests/game/combat/WizardTestWorld.h"

namespace {

using TracePhase = eng::TouchPhase;

// How far the enemy's attack timer runs in 30 frames (half a second) with a finger drawing, and after it lifts.
struct AssistReading {
    float whileDrawing = 0;
    float afterLifting = 0;
};

AssistReading ReadAssist(bool assist, bool draw) {
    WizardTestWorld w;
    svc::CloudSaveService service(w.world, svc::CloudSaveConfig{});
    PlayerSettings settings;
    settings.slowWhileTracing = assist;
    SettingsStore::Store(settings);
    w.Setup();
    Enemy& enemy = w.world.CreateObject("Rat")->AddComponent<Enemy>();
    enemy.baseAttackFrequency = 1000;  // it never strikes during the test
    w.Frames(1);
    if (draw) {
        w.Touch(TracePhase::Began, 300, 900);
        w.Touch(TracePhase::Moved, 320, 900);
        // Without a trace under way the drawing case would only measure the ordinary pace.
        EXPECT_TRUE(w.player->trace.inProgress());
    }
    AssistReading reading;
    float from = enemy.attackTimer;
    for (int f = 0; f < 30; ++f) {
        // Touch runs a frame itself, so both branches advance exactly one frame; the finger swings
        // between x 320 and 470 to keep moving.
        if (draw)
            w.Touch(TracePhase::Moved, 320.0f + static_cast<float>(f % 2) * 150.0f, 900.0f - static_cast<float>(f) * 8);
        else
            w.Frames(1);
    }
    reading.whileDrawing = enemy.attackTimer - from;
    if (draw) w.Touch(TracePhase::Ended, 400, 600);
    // Read again here so that the frame delivering the lift counts in neither reading.
    from = enemy.attackTimer;
    w.Frames(30);
    reading.afterLifting = enemy.attackTimer - from;
    return reading;
}

TEST(TracingAssistTest, EnemiesSlowOnlyWhileAFingerDrawsAndOnlyWhenTheAssistIsOn) {
    struct Case {
        const char* what;
        bool assist;
        bool draw;
        float whileDrawing;
    };
    const Case cases[] = {
        {"assist on, drawing", true, true, 0.25f},
        {"assist on, no finger", true, false, 0.5f},
        {"assist off, drawing", false, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AssistReading r = ReadAssist(c.assist, c.draw);
        EXPECT_NEAR(r.whileDrawing, c.whileDrawing, 1e-3f);
        EXPECT_NEAR(r.afterLifting, 0.5f, 1e-3f) << "full pace again once the finger lifts";
    }
}

}  // namespace

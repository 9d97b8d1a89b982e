/*
 * Checks that two stored player settings take effect in battle: slower enemies while a finger
 * draws, and the colour-safe palette with its mark on a cast trail. Both tests store the settings
 * before setting up the wizard and then compare runs with the setting on and off. The first
 * measures how far an enemy's attack timer moves over fixed frames; the second casts a spell and
 * reads the trail's colour and mark.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/combat/Enemy.h"
#include "game/progress/SettingsStore.h"
#include "game/ui/settings/ElementPalette.h"
#include "game/ui/settings/TrailMark.h"
#include "services/CloudSaveService.h"
#include "tests/game/combat/WizardTestWorld.h"

namespace {

using TracePhase = eng::TouchPhase;

// How far the enemy's attack timer runs in 30 frames (half a second) with a finger drawing, and after it lifts.
struct AssistReading {
    float whileDrawing = 0;
    float afterLifting = 0;
};

// Measures the same enemy timer over two equal spans, so the caller can compare the pace during a
// trace with the pace after it. Without drawing, both spans are plain waiting.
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
        EXPECT_TRUE(w.player->trace.inProgress());
    }
    AssistReading reading;
    // The starting value is read only once the trace is open, so frames at full pace before it do
    // not blur the reading.
    float from = enemy.attackTimer;
    // 30 frames are half a second, well inside the 2 s limit of a trace, so the trace does not end
    // early. The swinging x keeps the finger moving in each frame.
    for (int f = 0; f < 30; ++f) {
        if (draw)
            w.Touch(TracePhase::Moved, 320.0f + static_cast<float>(f % 2) * 150.0f, 900.0f - static_cast<float>(f) * 8);
        else
            w.Frames(1);
    }
    reading.whileDrawing = enemy.attackTimer - from;
    if (draw) w.Touch(TracePhase::Ended, 400, 600);
    // Read again after the lift, so the frame of the lift counts in neither span.
    from = enemy.attackTimer;
    w.Frames(30);
    reading.afterLifting = enemy.attackTimer - from;
    return reading;
}

TEST(SettingsInBattleTest, EnemiesSlowOnlyWhileAFingerDrawsAndOnlyWhenTheAssistIsOn) {
    struct Case {
        const char* what;
        bool assist;
        bool draw;
        float whileDrawing;
    };
    // Full pace gives 0.5 s over 30 frames; half pace gives 0.25.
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

namespace {

TEST(SettingsInBattleTest, ACastTrailTakesTheSafeColourAndItsElementsMarkOnlyWithTheColourSafePalette) {
    for (bool colourSafe : {false, true}) {
        SCOPED_TRACE(colourSafe ? "colour-safe" : "usual colours");
        WizardTestWorld w;
        svc::CloudSaveService service(w.world, svc::CloudSaveConfig{});
        PlayerSettings settings;
        settings.colourSafe = colourSafe;
        SettingsStore::Store(settings);
        PlayerWizard& player = *w.player;
        TrailMark& mark = TrailMark::Add(w.world, &player.gameObject(), player.traceDisplay.finishedLine.get());
        player.traceDisplay.mark = &mark;
        TraceGrid rune;
        for (int i = 0; i < 40; ++i) rune.Mark(i % 16, i / 16);
        w.Setup({WizardTestWorld::MakeSpell("Match", rune, 0.7f, 1, Element::Earth)});
        player.ChangeMagic(1);
        const eng::Vec3 lifted{0.2f, 0.1f, 1};
        // Traced supplies only a grid, so the line needs points of its own for the mark to have an
        // end to sit beside.
        player.traceDisplay.finishedLine->SetPositions({{0, 0, 1}, lifted});  // where the finger went
        w.Traced(rune);
        // One frame compares the only spell and the next decides.
        w.Frames(2);
        ASSERT_EQ(player.lastTrace.kind, PlayerWizard::TraceOutcome::Kind::Cast);

        const eng::Color trail = player.traceDisplay.finishedLine->material.color();
        const eng::Color wanted =
            colourSafe ? ElementPalette::SafeColour(Element::Earth) : player.traceDisplay.elementColours[3]->color();
        EXPECT_FLOAT_EQ(trail.r, wanted.r);
        EXPECT_FLOAT_EQ(trail.g, wanted.g);
        ASSERT_EQ(mark.shown(), colourSafe);
        if (colourSafe) {
            const eng::Vec3 at = mark.gameObject().GetComponent<eng::LineRenderer>()->GetPosition(0);
            EXPECT_LT((at - lifted).Magnitude(), mark.size * 2) << "beside the trail's end";
        }
        // 90 frames are 1.5 s, long enough for the cast to finish and hide the trail.
        w.Frames(90);  // the cast lands and the trail goes
        EXPECT_FALSE(player.traceDisplay.finishedLine->enabled());
        EXPECT_FALSE(mark.shown()) << "the mark goes with its trail";
    }
}

}  // namespace

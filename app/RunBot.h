// A player for headless play: each frame it looks at the screen (the buttons present, the HUD's bars and slots,
// the enemy standing in the room) and plays one gesture at a time through the headless platform's touches:
// taps for magic missiles, a prepared spell's rune traced from its stored drawing, presses on buttons.
// It never reads the game's private state, so it plays any screen the game shows the same way a finger would.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "platform/headless/HeadlessPlatform.h"

class ContentDatabase;
class Entity;
class HUD;

namespace app {

class RunBot {
public:
    struct Options {
        float lowHealth = 0.45f;     // drinks a healing potion below this share of the health bar
        float lowMagic = 0.1f;       // drinks a magic potion below this share of the magic bar while fighting
        float shieldBelow = 0.7f;    // casts a shield when hurt this much and one is affordable
        bool watchAds = true;        // takes the rest room's advertisement when the rest bar is not full
        int leaveAfterStage = 0;     // leaves through the exit control (and says yes) once the banner shows a later
                                     // stage; 0: never
        float giveUpAfter = 40;      // skips a room (or leaves the run) after fighting this many seconds in it
        bool pressesButtons = true;  // false where the frontend presses buttons under a lifted finger itself
    };

    RunBot(eng::World& world, plat::HeadlessPlatform& platform, const ContentDatabase& content, Options options);

    // Looks at the screen and queues this frame's touches; call before each frame. Without `autoplay` it only
    // plays the gestures that commands asked for.
    void BeforeFrame();
    // A script's command, played as the bot's next gesture: "trace" (a spell's name), "tap" ("enemy"), "button"
    // (a control's object name, pressed where it is on screen).
    void OnCommand(const plat::ScriptEntry& entry);
    bool autoplay = true;
    // What the bot did last, for logs ("tap enemy", "trace Splash", "press CloseLoot", ...).
    const std::string& lastAction() const { return lastAction_; }
    long actions() const { return actions_; }

private:
    bool Busy() const;
    void Decide();
    bool PressIfShown(const std::string& name);
    bool ReadTutorial();
    void Press(eng::Vec2 screenPoint);
    void Tap(eng::Vec2 screenPoint);
    void Trace(const std::string& spell);
    void Schedule(long frame, eng::TouchPhase phase, eng::Vec2 topLeftPoint, bool overUI);
    bool Fight(HUD& hud, Entity& target);
    bool DrinkIfLow(HUD& hud, bool fighting);
    int StageOnBanner() const;
    Entity* TargetOnScreen() const;
    eng::Vec2 ScreenOf(eng::Vec3 world) const;  // top-left pixels
    float Fill(const char* objectName) const;

    eng::World& world_;
    plat::HeadlessPlatform& platform_;
    const ContentDatabase& content_;
    Options options_;
    std::multimap<long, plat::ScriptEntry> scheduled_;
    std::vector<std::pair<long, eng::Vec2>> clicks_;  // a press lands when its finger lifts
    long nextFree_ = 0;
    long lastTap_ = -100;
    long lastDrinkFrame_ = -100000;
    long lastShield_ = -100000;
    long lootSeen_ = -1;
    long questionSeen_ = -1;
    long resultSeen_ = -1;
    long leaveAskedAt_ = -1;
    long lineSeen_ = -1;
    float fightingSince_ = -1;
    const void* fightingTarget_ = nullptr;
    std::string lastAction_;
    long actions_ = 0;
};

}  // namespace app

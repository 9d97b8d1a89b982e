// A player for headless play: each frame it looks at the screen (the buttons present, the HUD's bars and slots,
// the enemy standing in the room) and plays one gesture at a time through the headless platform's touches:
// taps for magic missiles, a prepared spell's rune traced from its stored drawing, presses on buttons, drags and
// typed text. It is also the finger of the journey's tower player (JourneyBot), so a journey has one finger.
//
// How it fights, one rule after the other, the first that applies each time it is free:
//  1. A rune it has drawn is being judged or cast (the finished rune glows): it draws no new rune, but taps
//     missiles once the glow shows, since the cast delay leaves the finger free.
//  2. Below `lowHealth` of its health bar it drinks a healing potion (a mystery potion if it has no other); in a
//     fight with the magic bar below `regenMagic`, a potion of flowing magic.
//  3. A boss is met with one potion from the belt: a ward against its attack element, might for the element of
//     the bot's best spell (or arcane), a magic elixir, any other ward or might, a mystery potion, in that order;
//     an enemy that carries better loot, with a luck potion.
//  4. Hurt below `shieldBelow` with Shield affordable (and none cast lately): Shield.
//  5. The spell of the book with the most damage per magic point against this enemy (its weaknesses count
//     half again, resistances half, immunities nothing; a spell over time counts all its ticks), once that
//     spell is affordable; a cheaper one only when the best costs more than the whole magic bar.
//  6. Otherwise a missile tap, a quick finger's pace.
// It never reads the game's private state beyond what the screen shows and what a player knows of an enemy.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "platform/headless/HeadlessPlatform.h"

class ContentDatabase;
class Entity;
class HUD;

namespace app {

class RunBot {
public:
    struct Options {
        float lowHealth = 0.4f;      // drinks a healing potion below this share of the health bar
        float lowMagic = 0.1f;       // drinks a magic potion below this share of the magic bar while fighting
        float regenMagic = 0.3f;     // drinks a potion of flowing magic below this share while fighting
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
    // Forgets the last run's fight: call as a new run begins.
    void NewRun();
    Options& options() { return options_; }
    // What the bot did last, for logs ("tap enemy", "trace Splash", "press CloseLoot", ...).
    const std::string& lastAction() const { return lastAction_; }
    long actions() const { return actions_; }
    // Potions it drank, by name, since it was made.
    const std::map<std::string, int>& drunk() const { return drunk_; }

    // --- the finger, for the tower's player as well
    // Whether a finger could press that button now: shown, enabled and not covered.
    bool Shown(const std::string& name) const;
    bool PressIfShown(const std::string& name);
    // Holds a finger on FROM's centre, slides it to TO's and lifts it; false when either is not on screen.
    bool Drag(const std::string& from, const std::string& to);
    // A finger slid across the screen from one point to another (top-left pixels), as a list is swiped.
    void Swipe(eng::Vec2 from, eng::Vec2 to);
    // The button of that name wherever it is (on screen or scrolled away), in top-left pixels; false when none.
    bool Where(const std::string& name, eng::Vec2* topLeft) const;
    // Types into the focused text field; false when none has the focus.
    bool TypeText(const std::string& text);
    void Wait(long frames);
    bool Busy() const;
    // Every touch as it is handed to the platform and every text typed, for recordings.
    std::function<void(const plat::ScriptEntry&)> onInput;

private:
    struct SpellChoice {
        std::string name;
        float perMagic = 0;
        float cost = 0;
        bool affordable = false;
    };
    void Decide();
    bool ReadTutorial();
    void Press(eng::Vec2 screenPoint);
    void Tap(eng::Vec2 screenPoint);
    void Trace(const std::string& spell);
    void Schedule(long frame, eng::TouchPhase phase, eng::Vec2 topLeftPoint, bool overUI);
    void Deliver(long frame);
    bool Fight(HUD& hud, Entity& target);
    bool RuneInFlight(bool* glowing);
    bool DrinkIfLow(HUD& hud, bool fighting);
    bool DrinkForToughFight(HUD& hud, const Entity& target);
    bool DrinkSlot(HUD& hud, size_t slot, const std::string& potion);
    std::string PotionInSlot(HUD& hud, size_t slot) const;
    std::string PotionKind(const std::string& potion) const;
    float Worth(const std::string& spell, const Entity& target) const;
    std::vector<SpellChoice> BookChoices(HUD& hud, const Entity& target) const;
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
    long runeLiftedAt_ = -100000;  // the frame the last rune's finger lifted
    bool runeGlowSeen_ = false;
    long lootSeen_ = -1;
    long questionSeen_ = -1;
    long resultSeen_ = -1;
    long leaveAskedAt_ = -1;
    long lineSeen_ = -1;
    float fightingSince_ = -1;
    // Enemies by id, not address: a new enemy made where a removed one lay is another enemy.
    eng::ComponentId fightingTarget_;
    eng::ComponentId preparedFor_;  // the enemy a fight potion was drunk for
    std::map<std::string, int> drunk_;
    std::string lastAction_;
    long actions_ = 0;
};

}  // namespace app

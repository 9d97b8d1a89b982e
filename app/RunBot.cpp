#include "app/RunBot.h"

#include <algorithm>
#include <cstdlib>

#include "app/BattleSim.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellData.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BossAltar.h"
#include "game/combat/Entity.h"
#include "game/ui/hud/HUD.h"

namespace app {

namespace {

constexpr long kTapEvery = 12;         // frames between missile taps: a quick finger, not a machine
constexpr long kDrinkEvery = 120;      // frames between potions
constexpr long kShieldEvery = 8 * 60;  // frames between shields
constexpr long kReadLootFrames = 45;
constexpr long kReadLineFrames = 30;     // frames spent reading a line of a tutorial
constexpr long kFramesPerPoint = 2;      // frames spent reading a loot panel
constexpr long kDialogSlideFrames = 20;  // a dialog slides into place before the bot answers it

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

RunBot::RunBot(eng::World& world, plat::HeadlessPlatform& platform, const ContentDatabase& content, Options options)
    : world_(world), platform_(platform), content_(content), options_(options) {}

bool RunBot::Busy() const { return nextFree_ > platform_.frame(); }

void RunBot::BeforeFrame() {
    const long now = platform_.frame();
    if (autoplay && !Busy()) Decide();
    auto [from, to] = scheduled_.equal_range(now);
    for (auto it = from; it != to; ++it) platform_.QueueTouch(it->second);
    scheduled_.erase(from, to);
    // A press lands as its finger lifts, on whatever button is under it then.
    for (auto it = clicks_.begin(); it != clicks_.end();) {
        if (it->first == now) {
            eng::UIHitTest::ClickAt(world_, it->second);
            it = clicks_.erase(it);
        } else {
            ++it;
        }
    }
}

void RunBot::OnCommand(const plat::ScriptEntry& entry) {
    if (entry.kind == "trace") {
        Trace(entry.argument);
    } else if (entry.kind == "tap") {
        if (Entity* target = TargetOnScreen()) Tap(ScreenOf(target->Center()));
    } else if (entry.kind == "button") {
        if (!PressIfShown(entry.argument)) eng::LogWarning("run: no control \"" + entry.argument + "\" on screen");
    }
    // A gesture for this very frame must still reach it: commands come before the frame's touches.
    auto [from, to] = scheduled_.equal_range(platform_.frame());
    for (auto it = from; it != to; ++it) platform_.QueueTouch(it->second);
    scheduled_.erase(from, to);
}

void RunBot::Schedule(long frame, eng::TouchPhase phase, eng::Vec2 topLeftPoint, bool overUI) {
    plat::ScriptEntry e;
    e.frame = frame;
    e.phase = phase;
    e.x = topLeftPoint.x;
    e.y = topLeftPoint.y;
    e.overUI = overUI;
    scheduled_.emplace(frame, e);
}

eng::Vec2 RunBot::ScreenOf(eng::Vec3 world) const {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return {};
    const eng::Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, static_cast<float>(world_.input.screenHeight) - s.y};
}

void RunBot::Press(eng::Vec2 screenPoint) {
    const long f = std::max(nextFree_, platform_.frame());
    const eng::Vec2 topLeft{screenPoint.x, static_cast<float>(world_.input.screenHeight) - screenPoint.y};
    Schedule(f, eng::TouchPhase::Began, topLeft, true);
    Schedule(f + 2, eng::TouchPhase::Ended, topLeft, true);
    if (options_.pressesButtons) clicks_.push_back({f + 2, screenPoint});
    nextFree_ = f + 4;
    ++actions_;
}

bool RunBot::PressIfShown(const std::string& name) {
    eng::Button* button = eng::UIHitTest::FindButton(world_, name);
    if (!button || !button->interactable) return false;
    auto* rect = button->gameObject().GetComponent<eng::RectTransform>();
    if (!rect) return false;
    const eng::Vec2 centre = rect->ScreenRect().center();
    // Only what a finger can reach: on an enabled canvas, not covered by another screen.
    if (eng::UIHitTest::ButtonAt(world_, centre) != button) return false;
    Press(centre);
    lastAction_ = "press " + name;
    return true;
}

void RunBot::Tap(eng::Vec2 topLeftPoint) {
    const long f = std::max(nextFree_, platform_.frame());
    Schedule(f, eng::TouchPhase::Began, topLeftPoint, false);
    Schedule(f + 1, eng::TouchPhase::Ended, topLeftPoint, false);
    nextFree_ = f + 2;
    lastTap_ = f;
    lastAction_ = "tap enemy";
    ++actions_;
}

void RunBot::Trace(const std::string& spell) {
    const SpellContent* c = content_.SpellContentOf(spell);
    if (!c || c->path.size() < 2) return;
    const std::vector<eng::Vec2> gesture =
        BattleSim::TraceGesture(c->path, world_.input.screenWidth, world_.input.screenHeight);
    long f = std::max(nextFree_, platform_.frame());
    Schedule(f++, eng::TouchPhase::Began, gesture.front(), false);
    // About a second for a rune, as a thumb draws one: a point every other frame, held still in between.
    for (size_t i = 1; i < gesture.size(); ++i) {
        Schedule(f, eng::TouchPhase::Moved, gesture[i], false);
        f += kFramesPerPoint;
    }
    Schedule(f++, eng::TouchPhase::Ended, gesture.back(), false);
    nextFree_ = f + 2;
    lastAction_ = "trace " + spell;
    ++actions_;
}

int RunBot::StageOnBanner() const {
    eng::GameObject* caption = world_.FindObject("StageCaption");
    auto* text = caption ? caption->GetComponent<eng::Text>() : nullptr;
    if (!text || text->text.rfind("Stage ", 0) != 0) return 0;
    return std::atoi(text->text.c_str() + 6);
}

float RunBot::Fill(const char* objectName) const {
    eng::GameObject* obj = world_.FindObject(objectName);
    auto* image = obj ? obj->GetComponent<eng::Image>() : nullptr;
    return image ? image->fillAmount() : 1.0f;
}

Entity* RunBot::TargetOnScreen() const {
    std::vector<Entity*> entities;
    world_.FindAll<Entity>(entities);
    for (Entity* e : entities) {
        if (e->isDead() || dynamic_cast<BossAltar*>(e)) continue;
        eng::Collider* c = e->PrimeCollider();
        if (c && c->enabled()) return e;
    }
    return nullptr;
}

bool RunBot::DrinkIfLow(HUD& hud, bool fighting) {
    const long now = platform_.frame();
    if (now - lastDrinkFrame_ < kDrinkEvery) return false;
    const float health = hud.playerHealthBar ? hud.playerHealthBar->fillAmount() : 1.0f;
    const float magic = hud.playerMagicBar ? 1.0f - hud.playerMagicBar->material().GetFloat("_FillAmount") : 1.0f;
    for (size_t slot = 0; slot < hud.potionImageSlots.size(); ++slot) {
        eng::Image* image = hud.potionImageSlots[slot].get();
        if (!image || !image->sprite || !image->gameObject().activeInHierarchy()) continue;
        const std::string& look = image->sprite->name;
        const bool heals = Contains(look, "heal");
        const bool restores = Contains(look, "mana") || Contains(look, "wellspring");
        // Magic comes free from missiles: a magic potion is for a fight that is going badly.
        const bool pressed = fighting && health < options_.shieldBelow && magic < options_.lowMagic;
        if ((heals && health < options_.lowHealth) || (restores && pressed)) {
            auto* rect = image->gameObject().GetComponent<eng::RectTransform>();
            if (!rect) continue;
            Press(rect->ScreenRect().center());
            lastAction_ = "drink " + look;
            lastDrinkFrame_ = now;
            return true;
        }
    }
    return false;
}

bool RunBot::Fight(HUD& hud, Entity& target) {
    if (DrinkIfLow(hud, true)) return true;
    const long now = platform_.frame();
    const float health = hud.playerHealthBar ? hud.playerHealthBar->fillAmount() : 1.0f;
    std::string best;
    float bestDamage = 0;
    bool shield = false;
    // The rune of the spell being cast still glows on screen: a new trace now would be ignored.
    eng::GameObject* pending = world_.FindObject("TraceLine2");
    auto* pendingLine = pending ? pending->GetComponent<eng::LineRenderer>() : nullptr;
    const bool casting = pendingLine && pendingLine->enabled();
    for (size_t slot = 0; !casting && slot < hud.spellImageSlots.size(); ++slot) {
        eng::Image* image = hud.spellImageSlots[slot].get();
        eng::Text* text = hud.spellTextSlots[slot].get();
        if (!image || !text || text->text.empty()) continue;
        // An affordable spell's slot glows in its element's colour; an unaffordable one keeps the plain colour.
        if (image->color == hud.defaultRuneColour) continue;
        auto entry = content_.SpellEntry(text->text);
        if (!entry || !entry->spell) continue;
        if (entry->spell->name == "Shield") {
            shield = true;
            continue;
        }
        if (entry->spell->damage > bestDamage) {
            bestDamage = entry->spell->damage;
            best = entry->spell->name;
        }
    }
    if (shield && health < options_.shieldBelow && now - lastShield_ >= kShieldEvery) {
        lastShield_ = now;
        Trace("Shield");
        return true;
    }
    if (!best.empty()) {
        Trace(best);
        return true;
    }
    if (now - lastTap_ < kTapEvery) return false;
    Tap(ScreenOf(target.Center()));
    return true;
}

// The master's lines are read one at a time, as the loot is, then "Next"; the fight waits for the lesson's end.
bool RunBot::ReadTutorial() {
    if (!eng::UIHitTest::FindButton(world_, "TutorialNext")) {
        lineSeen_ = -1;
        return false;
    }
    if (lineSeen_ < 0) lineSeen_ = platform_.frame();
    if (platform_.frame() - lineSeen_ < kReadLineFrames) return true;
    lineSeen_ = -1;
    return PressIfShown("TutorialNext");
}

void RunBot::Decide() {
    // The run is over: a player reads how it went, then goes home. The screen stands over the black overlay.
    if (eng::UIHitTest::FindButton(world_, "ReturnToTower")) {
        if (resultSeen_ < 0) resultSeen_ = platform_.frame();
        if (platform_.frame() - resultSeen_ >= kReadLootFrames && PressIfShown("ReturnToTower")) resultSeen_ = -1;
        return;
    }
    // The bot only asks to leave when it means to; it answers once the question has slid into place.
    if (eng::UIHitTest::FindButton(world_, "ConfirmLeave")) {
        if (leaveAskedAt_ < 0) leaveAskedAt_ = platform_.frame();
        if (platform_.frame() - leaveAskedAt_ >= kDialogSlideFrames && PressIfShown("ConfirmLeave")) leaveAskedAt_ = -1;
        return;
    }
    // The screen is changing rooms or leaving: nothing on it is for the player until it clears.
    if (eng::GameObject* fade = world_.FindObject("FadeScreen"))
        if (auto* image = fade->GetComponent<eng::Image>(); image && image->color.a > 0.01f) return;
    for (const char* name : {"AdClose", "AdSkip"})
        if (PressIfShown(name)) return;
    if (ReadTutorial()) return;
    // A player reads the loot before closing the panel.
    if (eng::UIHitTest::FindButton(world_, "CloseLoot")) {
        if (lootSeen_ < 0) lootSeen_ = platform_.frame();
        if (platform_.frame() - lootSeen_ < kReadLootFrames) return;
        if (PressIfShown("CloseLoot")) {
            lootSeen_ = -1;
            return;
        }
    }
    if (eng::UIHitTest::FindButton(world_, "AcceptAd")) {
        if (questionSeen_ < 0) questionSeen_ = platform_.frame();
        if (platform_.frame() - questionSeen_ < kReadLootFrames) return;
        const bool hurt = Fill("RestHealthFill") < 0.999f;
        if (PressIfShown(options_.watchAds && hurt ? "AcceptAd" : "DeclineAd")) {
            questionSeen_ = -1;
            return;
        }
    }
    if (PressIfShown("MoveOnButton")) return;
    if (options_.leaveAfterStage > 0 && StageOnBanner() > options_.leaveAfterStage && PressIfShown("ExitButton"))
        return;
    if (PressIfShown("Summon Boss")) return;

    HUD* hud = HUD::Instance();
    Entity* target = TargetOnScreen();
    if (!hud || !target) {
        fightingTarget_ = nullptr;
        return;
    }
    if (target != fightingTarget_) {
        fightingTarget_ = target;
        fightingSince_ = world_.time.time;
    }
    // A fight that goes nowhere: past the room if it can be skipped, else out of the run.
    if (world_.time.time - fightingSince_ > options_.giveUpAfter) {
        if (PressIfShown("SkipButton") || PressIfShown("ExitButton")) return;
    }
    Fight(*hud, *target);
}

}  // namespace app

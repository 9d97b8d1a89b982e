#include "app/RunBot.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/BattleSim.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellData.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BossAltar.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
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
constexpr long kRuneJudgeFrames = 40;    // frames a lifted rune may take to be judged before it counts as lost
constexpr long kBotHoldFrames = 12;      // a finger held still this long starts a drag
constexpr long kBotSlideFrames = 20;     // frames a drag's finger takes from one widget to the other

bool ElementIn(const std::vector<Element>& list, Element e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

// What an element's hit is worth against the enemy, as the battle scales it.
float HitShareAgainst(const Entity& target, Element e) {
    if (ElementIn(target.immunities, e)) return 0;
    if (ElementIn(target.resistances, e)) return 0.5f;
    if (ElementIn(target.vulnerabilities, e)) return 1.5f;
    return 1;
}

}  // namespace

RunBot::RunBot(eng::World& world, plat::HeadlessPlatform& platform, const ContentDatabase& content, Options options)
    : world_(world), platform_(platform), content_(content), options_(options) {}

bool RunBot::Busy() const { return nextFree_ > platform_.frame(); }

void RunBot::BeforeFrame() {
    const long now = platform_.frame();
    if (autoplay && !Busy()) Decide();
    Deliver(now);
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
    Deliver(platform_.frame());
}

void RunBot::Deliver(long frame) {
    auto [from, to] = scheduled_.equal_range(frame);
    for (auto it = from; it != to; ++it) {
        platform_.QueueTouch(it->second);
        if (onInput) onInput(it->second);
    }
    scheduled_.erase(from, to);
}

void RunBot::NewRun() {
    fightingTarget_ = {};
    preparedFor_ = {};
    fightingSince_ = -1;
    lootSeen_ = questionSeen_ = resultSeen_ = leaveAskedAt_ = lineSeen_ = -1;
}

void RunBot::Wait(long frames) { nextFree_ = std::max(nextFree_, platform_.frame()) + frames; }

bool RunBot::TypeText(const std::string& text) {
    eng::InputField* field = eng::InputField::Focused(world_);
    if (!field) return false;
    field->Type(text);
    plat::ScriptEntry e;
    e.frame = platform_.frame();
    e.kind = "text";
    e.argument = text;
    if (onInput) onInput(e);
    lastAction_ = "type " + text;
    ++actions_;
    nextFree_ = std::max(nextFree_, platform_.frame()) + 4;
    return true;
}

void RunBot::Swipe(eng::Vec2 start, eng::Vec2 end) {
    const long f = std::max(nextFree_, platform_.frame());
    Schedule(f, eng::TouchPhase::Began, start, true);
    for (long i = 1; i <= kBotSlideFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kBotSlideFrames);
        Schedule(f + i, eng::TouchPhase::Moved, start + (end - start) * t, true);
    }
    Schedule(f + kBotSlideFrames + 1, eng::TouchPhase::Ended, end, true);
    nextFree_ = f + kBotSlideFrames + 4;
    lastAction_ = "swipe";
    ++actions_;
}

bool RunBot::Where(const std::string& name, eng::Vec2* topLeft) const {
    eng::Button* button = eng::UIHitTest::FindButton(world_, name);
    auto* rect = button ? button->gameObject().GetComponent<eng::RectTransform>() : nullptr;
    if (!rect) return false;
    const eng::Vec2 c = rect->ScreenRect().center();
    *topLeft = {c.x, static_cast<float>(world_.input.screenHeight) - c.y};
    return true;
}

bool RunBot::Drag(const std::string& from, const std::string& to) {
    auto widget = [this](const std::string& name) -> const eng::RectTransform* {
        eng::GameObject* obj = world_.FindObject(name);
        if (!obj || !obj->activeInHierarchy()) return nullptr;
        return obj->GetComponent<eng::RectTransform>();
    };
    const eng::RectTransform* a = widget(from);
    const eng::RectTransform* b = widget(to);
    if (!a || !b) return false;
    const float h = static_cast<float>(world_.input.screenHeight);
    eng::Vec2 start = a->ScreenRect().center();
    eng::Vec2 end = b->ScreenRect().center();
    start.y = h - start.y;
    end.y = h - end.y;
    const long f = std::max(nextFree_, platform_.frame());
    Schedule(f, eng::TouchPhase::Began, start, true);
    for (long i = 1; i <= kBotSlideFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kBotSlideFrames);
        Schedule(f + kBotHoldFrames + i - 1, eng::TouchPhase::Moved, start + (end - start) * t, true);
    }
    Schedule(f + kBotHoldFrames + kBotSlideFrames + 1, eng::TouchPhase::Ended, end, true);
    nextFree_ = f + kBotHoldFrames + kBotSlideFrames + 4;
    lastAction_ = "drag " + from + " to " + to;
    ++actions_;
    return true;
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

// The camera measures y from the bottom and touches from the top: on a screen 1920 high, y 480
// becomes 1440. Without a camera the result is the corner (0, 0).
eng::Vec2 RunBot::ScreenOf(eng::Vec3 world) const {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return {};
    const eng::Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, static_cast<float>(world_.input.screenHeight) - s.y};
}

// Takes a point measured from the bottom, as the UI rectangles give it, and flips it for the
// touches, while the click keeps the point as given. Started on frame 100, it lifts and clicks on
// 102 and frees the bot on 104.
void RunBot::Press(eng::Vec2 screenPoint) {
    const long f = std::max(nextFree_, platform_.frame());
    const eng::Vec2 topLeft{screenPoint.x, static_cast<float>(world_.input.screenHeight) - screenPoint.y};
    Schedule(f, eng::TouchPhase::Began, topLeft, true);
    Schedule(f + 2, eng::TouchPhase::Ended, topLeft, true);
    if (options_.pressesButtons) clicks_.push_back({f + 2, screenPoint});
    nextFree_ = f + 4;
    ++actions_;
}

bool RunBot::Shown(const std::string& name) const {
    eng::Button* button = eng::UIHitTest::FindButton(world_, name);
    if (!button || !button->interactable) return false;
    auto* rect = button->gameObject().GetComponent<eng::RectTransform>();
    // Only what a finger can reach: on an enabled canvas, not covered by another screen.
    return rect && eng::UIHitTest::ButtonAt(world_, rect->ScreenRect().center()) == button;
}

bool RunBot::PressIfShown(const std::string& name) {
    if (!Shown(name)) return false;
    eng::Button* button = eng::UIHitTest::FindButton(world_, name);
    Press(button->gameObject().GetComponent<eng::RectTransform>()->ScreenRect().center());
    lastAction_ = "press " + name;
    return true;
}

// Takes a point measured from the top, unlike Press; ScreenOf gives such points.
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
    Schedule(f, eng::TouchPhase::Ended, gesture.back(), false);
    runeLiftedAt_ = f;
    runeGlowSeen_ = false;
    nextFree_ = f + 2;
    lastAction_ = "trace " + spell;
    ++actions_;
}

// Reads the stage from the caption's text: the number starts after the six characters of "Stage ",
// so "Stage 12" gives 12. Returns 0 when there is no such caption.
int RunBot::StageOnBanner() const {
    eng::GameObject* caption = world_.FindObject("StageCaption");
    auto* text = caption ? caption->GetComponent<eng::Text>() : nullptr;
    if (!text || text->text.rfind("Stage ", 0) != 0) return 0;
    return std::atoi(text->text.c_str() + 6);
}

float RunBot::Fill(const char* objectName) const {
    eng::GameObject* obj = world_.FindObject(objectName);
    auto* image = obj ? obj->GetComponent<eng::Image>() : nullptr;
    // A missing bar reads as full, so the bot does not act on damage it cannot see.
    return image ? image->fillAmount() : 1.0f;
}

// Returns the first living entity with an enabled collider, leaving out the boss altar; null when
// there is none.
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

std::string RunBot::PotionInSlot(HUD& hud, size_t slot) const {
    eng::Image* image = hud.potionImageSlots[slot].get();
    if (!image || !image->sprite || !image->gameObject().activeInHierarchy()) return {};
    // The slot shows the potion's own picture.
    for (const auto& entry : content_.potions)
        if (entry->potion->icon && entry->potion->icon->name == image->sprite->name) return entry->potion->name;
    return {};
}

std::string RunBot::PotionKind(const std::string& potion) const {
    const PotionContent* c = content_.PotionContentOf(potion);
    const ActionDefinition* action = c ? content_.PotionActionDefinition(c->action) : nullptr;
    return action ? action->kind : std::string();
}

bool RunBot::DrinkSlot(HUD& hud, size_t slot, const std::string& potion) {
    auto* rect = hud.potionImageSlots[slot]->gameObject().GetComponent<eng::RectTransform>();
    if (!rect) return false;
    Press(rect->ScreenRect().center());
    lastAction_ = "drink " + potion;
    lastDrinkFrame_ = platform_.frame();
    ++drunk_[potion];
    return true;
}

bool RunBot::DrinkIfLow(HUD& hud, bool fighting) {
    const long now = platform_.frame();
    if (now - lastDrinkFrame_ < kDrinkEvery) return false;
    const float health = hud.playerHealthBar ? hud.playerHealthBar->fillAmount() : 1.0f;
    const float magic = hud.playerMagicBar ? 1.0f - hud.playerMagicBar->material().GetFloat("_FillAmount") : 1.0f;
    std::optional<size_t> gamble;
    for (size_t slot = 0; slot < hud.potionImageSlots.size(); ++slot) {
        const std::string potion = PotionInSlot(hud, slot);
        if (potion.empty()) continue;
        const std::string kind = PotionKind(potion);
        // Magic comes free from missiles: a magic potion is for a fight that is going badly.
        const bool pressed = fighting && health < options_.shieldBelow && magic < options_.lowMagic;
        // A slow flow of magic pays off only if drunk early, while the bar runs low rather than empty.
        const bool running = fighting && magic < options_.regenMagic;
        if ((kind == "PAHealthGain" && health < options_.lowHealth) || (kind == "PAMagicGain" && pressed) ||
            (kind == "PAMagicRegen" && (pressed || running)))
            return DrinkSlot(hud, slot, potion);
        if (kind == "PAMystery") gamble = slot;
    }
    if (gamble && health < options_.lowHealth) return DrinkSlot(hud, *gamble, PotionInSlot(hud, *gamble));
    return false;
}

// One potion for a boss or a richer enemy, chosen by what it fights with and what the bot's best spell is.
bool RunBot::DrinkForToughFight(HUD& hud, const Entity& target) {
    if (preparedFor_ == target.Id() || target.lootType == LootType::Basic) return false;
    if (platform_.frame() - lastDrinkFrame_ < kDrinkEvery) return false;
    preparedFor_ = target.Id();
    const std::vector<SpellChoice> choices = BookChoices(hud, target);
    std::optional<Element> bestElement;
    float bestWorth = 0;
    for (const SpellChoice& c : choices) {
        auto entry = content_.SpellEntry(c.name);
        if (entry && entry->spell && c.perMagic > bestWorth) {
            bestWorth = c.perMagic;
            bestElement = entry->spell->damageType;
        }
    }
    const bool boss = target.lootType == LootType::Boss;
    int bestScore = 0;
    size_t bestSlot = 0;
    for (size_t slot = 0; slot < hud.potionImageSlots.size(); ++slot) {
        const std::string potion = PotionInSlot(hud, slot);
        auto entry = potion.empty() ? nullptr : content_.PotionEntry(potion);
        if (!entry) continue;
        const std::string kind = PotionKind(potion);
        const Element element = entry->potion->affectedElement;
        int score = 0;
        if (boss && kind == "PADamageResist")
            score = element == target.baseAttackElement ? 6 : 2;
        else if (boss && kind == "PADamageBuff")
            score = element == bestElement || element == Element::Arcane ? 5 : 2;
        else if (boss && kind == "PAMagicRegen")
            score = 4;
        else if (boss && kind == "PAMystery")
            score = 1;
        else if (!boss && kind == "PALuck")
            score = 3;
        if (score > bestScore) {
            bestScore = score;
            bestSlot = slot;
        }
    }
    return bestScore > 0 && DrinkSlot(hud, bestSlot, PotionInSlot(hud, bestSlot));
}

// Damage for one magic point against the target, counting each tick of a spell over time.
float RunBot::Worth(const std::string& spell, const Entity& target) const {
    auto entry = content_.SpellEntry(spell);
    if (!entry || !entry->spell) return 0;
    const Spell* known = entry->spell.get();
    if (PlayerWizard* player = PlayerWizard::Instance())
        for (const auto& s : player->spellBook->spells)
            if (s && s->name == spell) known = s.get();
    const float ticks = known->intervalTime > 0 ? std::max(1.0f, known->duration / known->intervalTime) : 1.0f;
    const float damage = known->Damage() * ticks * HitShareAgainst(target, known->damageType);
    return known->cost > 0 ? damage / known->cost : damage;
}

std::vector<RunBot::SpellChoice> RunBot::BookChoices(HUD& hud, const Entity& target) const {
    std::vector<SpellChoice> choices;
    for (size_t slot = 0; slot < hud.spellImageSlots.size(); ++slot) {
        eng::Image* image = hud.spellImageSlots[slot].get();
        eng::Text* text = hud.spellTextSlots[slot].get();
        if (!image || !text || text->text.empty()) continue;
        auto entry = content_.SpellEntry(text->text);
        if (!entry || !entry->spell || entry->spell->name == "Shield") continue;
        // An affordable spell's slot glows in its element's colour; an unaffordable one keeps the plain colour.
        choices.push_back({entry->spell->name, Worth(entry->spell->name, target), entry->spell->cost,
                           image->color != hud.defaultRuneColour});
    }
    return choices;
}

// Whether the last rune is still being judged or cast; `glowing` tells whether its glow is on screen.
bool RunBot::RuneInFlight(bool* glowing) {
    eng::GameObject* pending = world_.FindObject("TraceLine2");
    auto* line = pending ? pending->GetComponent<eng::LineRenderer>() : nullptr;
    *glowing = line && line->enabled();
    if (*glowing) runeGlowSeen_ = true;
    const long since = platform_.frame() - runeLiftedAt_;
    if (since < 0) return true;
    if (*glowing) return true;
    // Judging takes a few frames before the glow lights; a rune that never lights was dropped or too dear.
    return !runeGlowSeen_ && since < kRuneJudgeFrames;
}

bool RunBot::Fight(HUD& hud, Entity& target) {
    const long now = platform_.frame();
    bool glowing = false;
    if (RuneInFlight(&glowing)) {
        if (!glowing || now - lastTap_ < kTapEvery) return false;
        Tap(ScreenOf(target.Center()));
        return true;
    }
    if (DrinkIfLow(hud, true)) return true;
    if (DrinkForToughFight(hud, target)) return true;
    const float health = hud.playerHealthBar ? hud.playerHealthBar->fillAmount() : 1.0f;
    bool shield = false;
    for (size_t slot = 0; slot < hud.spellTextSlots.size(); ++slot) {
        eng::Image* image = hud.spellImageSlots[slot].get();
        eng::Text* text = hud.spellTextSlots[slot].get();
        if (image && text && text->text == "Shield" && image->color != hud.defaultRuneColour) shield = true;
    }
    if (shield && health < options_.shieldBelow && now - lastShield_ >= kShieldEvery) {
        lastShield_ = now;
        Trace("Shield");
        return true;
    }
    const std::vector<SpellChoice> choices = BookChoices(hud, target);
    const float maxMagic = PlayerWizard::Exists() ? PlayerWizard::Instance()->maxMagic : 10.0f;
    const SpellChoice* best = nullptr;
    for (const SpellChoice& c : choices)
        if (c.perMagic > 0 && c.cost <= maxMagic && (!best || c.perMagic > best->perMagic)) best = &c;
    if (best && best->affordable) {
        Trace(best->name);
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
        fightingTarget_ = {};
        return;
    }
    if (target->Id() != fightingTarget_) {
        fightingTarget_ = target->Id();
        fightingSince_ = world_.time.time;
    }
    // A fight that goes nowhere: past the room if it can be skipped, else out of the run.
    if (world_.time.time - fightingSince_ > options_.giveUpAfter) {
        if (PressIfShown("SkipButton") || PressIfShown("ExitButton")) return;
    }
    Fight(*hud, *target);
}

}  // namespace app

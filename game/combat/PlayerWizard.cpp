/*
 * Turns touches, hits and frame time into the player's fight in one room. SetupPlayer registers
 * two touch handlers. A tap launches a missile into activeMissiles, and Update flies it until it
 * lands, hurts the target and pays magic. A drag feeds the trace recogniser, whose verdict Update
 * collects and DecideTrace turns into a failure, a low-magic notice or a cast. Failure and cast
 * each run as a task in comboCastThread, with canCast false until the task reopens tracing. Damage
 * leads through the revive check to ConfirmDeath, and the HUD is told of each change but may be
 * absent throughout.
 */
#include "game/combat/PlayerWizard.h"

#include <algorithm>
#include <optional>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/World.h"
#include "game/catalogue/Spell.h"
#include "game/combat/BattleRun.h"
#include "game/combat/MagicMissile.h"
#include "game/combat/potion_effects/PARevive.h"
#include "game/combat/spell_actions/SpellAction.h"
#include "game/progress/InventoryManager.h"
#include "game/runtime/Implementer.h"
#include "game/runtime/PoolManager.h"
#include "game/runtime/TouchInput.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/settings/ElementPalette.h"

namespace {

// A tap's rays reach at most this far; the launch flash shows this far in front of the camera.
constexpr float kMissileRayLength = 10.0f;
constexpr float kFlashDistance = 0.5f;
// The trace is drawn just past the camera's near plane, in front of everything in the room.
constexpr float kTraceDepth = 0.1f;
// A failed trace's line heats up to this doubled red.
constexpr eng::Color kFailGlow{2, 0, 0, 2};

HUD* Hud() { return HUD::Instance(); }

void ShowLine(const eng::Ref<eng::LineRenderer>& line, bool show) {
    if (eng::LineRenderer* l = line.get()) l->SetEnabled(show);
}

// A revive potion is known by the type of its action, not by name or slot. A potion without an
// action yields a null cast and so counts as no revive.
bool IsRevive(const Potion& potion) { return dynamic_cast<const PARevive*>(potion.potionAction.get()) != nullptr; }

}  // namespace

// ---------------------------------------------------------------- creation, set-up, teardown

void PlayerWizard::Start() {
    // Set-up happens here only when a run already has a room event. Otherwise no touch handler is
    // registered and the player has no target until SetupPlayer and SetEvent are called from
    // elsewhere.
    if (const BattleRun* run = Implementer<BattleRun>::Find()) {
        if (eng::GameObject* event = run->RoomEvent()) {
            SetupPlayer();
            SetEvent(event);
        }
    }
    if (HUD* hud = Hud()) {
        // An element without a material leaves the HUD's own colour for that index untouched.
        for (size_t i = 0; i < traceDisplay.elementColours.size(); ++i)
            if (traceDisplay.elementColours[i]) hud->elementColours[i] = traceDisplay.elementColours[i]->color();
        // The HUD's caption is lent to the ghost only when the ghost has none, so one assigned
        // beforehand wins.
        if (RuneGhost* ghost = traceDisplay.ghost.get(); ghost && !ghost->caption)
            ghost->caption = hud->runeGhostCaption;
    }
}

// Puts the player at full health and no magic and shows the loadout. The spell book and belt must
// be filled before this call to appear on the HUD here; a potion added later shows itself through
// AddPotionToBelt.
void PlayerWizard::SetupPlayer() {
    trans = &transform();
    trace.ClearGrid();
    magic = 0;
    health = maxHealth;
    if (HUD* hud = Hud()) {
        hud->UpdatePlayerHealth(1);
        hud->UpdatePlayerMagic(0);
    }
    // The handlers are bound to this object, so OnDestroy has to remove the same two bindings.
    if (TouchInput* touch = TouchInput::Instance()) {
        touch->AddTapMessage(TouchMessage::Bind<&PlayerWizard::FireMagicMissile>(this));
        touch->AddDragMessage(TouchMessage::Bind<&PlayerWizard::TraceRune>(this));
    }
    // Our cameras carry their own shake amplitude; without a scene camera the main one shakes.
    camShake.shaker = cam ? cam : eng::Ref<eng::Camera>(eng::Camera::Main());
    SetupPotionBelt();
    if (HUD* hud = Hud())
        for (int slot = 0; slot < kSpellSlots; ++slot) {
            // The HUD has a fixed number of slots while the book may be shorter or have gaps. A
            // book of two spells fills slots 0 and 1, and slots 2 and 3 are blanked.
            const auto& spells = BookSpells();
            if (slot < static_cast<int>(spells.size()) && spells[static_cast<size_t>(slot)]) {
                const Spell& s = *spells[static_cast<size_t>(slot)];
                hud->SetSpellSlot(slot, s.icon, s.name);
                hud->SetSpellElement(slot, s.damageType);
            } else {
                hud->SetSpellSlot(slot, nullptr, "");
            }
        }
    CheckSpellsCastable(magic, 0);
}

void PlayerWizard::SetupPotionBelt() {
    for (int slot = 0; slot < kBeltSlots; ++slot) ShowPotionSlot(slot);
}

void PlayerWizard::ShowPotionSlot(int slot) {
    HUD* hud = Hud();
    if (!hud) return;
    const std::shared_ptr<Potion>& potion = potionBelt[static_cast<size_t>(slot)];
    if (potion)
        hud->SetPotionSlot(slot, potion->icon, eng::FormatGeneral(potion->Effectiveness()) + "%");
    else
        hud->SetPotionSlot(slot, nullptr, "");
}

// Refuses a slot out of range, a null potion and an occupied slot, each with false and no change.
// Only the belt and its HUD slot are touched; the inventory's prepared list is not written here.
bool PlayerWizard::AddPotionToBelt(int slot, std::shared_ptr<Potion> potion) {
    if (slot < 0 || slot >= kBeltSlots || !potion) return false;
    if (potionBelt[static_cast<size_t>(slot)]) return false;
    potionBelt[static_cast<size_t>(slot)] = std::move(potion);
    ShowPotionSlot(slot);
    return true;
}

// Picks the first active, enabled Entity found under the event as the target. The old target is
// dropped first, so a null event or one without such an entity leaves none, and then missiles, new
// traces and the inactivity help all stay off.
void PlayerWizard::SetEvent(eng::GameObject* Event) {
    spawnedEvent.Reset();
    if (!Event) return;
    std::vector<Entity*> found;
    Event->GetComponentsInChildren<Entity>(found);
    for (Entity* e : found)
        if (e->isActiveAndEnabled()) {
            spawnedEvent = e;
            return;
        }
}

// The flag stops Update and both touch handlers. Trail particles do not depend on Update, so each
// missile's system is paused and resumed separately.
void PlayerWizard::Pause(bool pause) {
    isPaused_ = pause;
    for (const auto& missile : activeMissiles) {
        ::MagicMissile* m = missile.get();
        eng::ParticleSystem* ps = m ? m->ps.get() : nullptr;
        if (!ps) continue;
        if (pause)
            ps->Pause();
        else
            ps->Play();
    }
}

// Ending the cast task skips the step that sets canCast again. Tracing stays closed anyway,
// because TraceRune turns drags away once shutDown_ is set, and Damage starts no new shake.
void PlayerWizard::ShutDown() {
    shutDown_ = true;
    camShake.task.End();
    comboCastThread.End();
}

void PlayerWizard::OnDestroy() {
    if (TouchInput* touch = TouchInput::Instance()) {
        touch->RemoveTapMessage(TouchMessage::Bind<&PlayerWizard::FireMagicMissile>(this));
        touch->RemoveDragMessage(TouchMessage::Bind<&PlayerWizard::TraceRune>(this));
    }
}

// ---------------------------------------------------------------- health, magic, damage, death

bool PlayerWizard::Lists(const std::vector<Element>& list, Element element) {
    // An entry of Element::All matches whatever element is asked about, so a list holding just All
    // covers Fire as well as Water.
    return std::find_if(list.begin(), list.end(), [element](Element e) { return e == element || e == Element::All; }) !=
           list.end();
}

void PlayerWizard::Heal(float amount) {
    health = std::min(health + amount, maxHealth);
    if (HUD* hud = Hud()) hud->UpdatePlayerHealth(health / maxHealth);
}

// The castable check has to run before magic changes, since it compares the old amount with the
// new one. The clamp loses any surplus: 9.9 plus 0.2 with a maximum of 10 leaves 10.
void PlayerWizard::ChangeMagic(float amount) {
    CheckSpellsCastable(magic, amount);
    magic = std::clamp(magic + amount, 0.0f, maxMagic);
    if (HUD* hud = Hud()) hud->UpdatePlayerMagic(magic / maxMagic);
}

// Immunity is tested first, then resistance, then vulnerability, and only one applies. A hit of 4
// costs 2 when resisted and 6 when the player is weak to it; an element in both lists counts as
// resisted.
void PlayerWizard::Damage(float damage, Element damageType) {
    if (!Lists(immunities, damageType)) {
        float scaled = damage;
        if (Lists(resistances, damageType))
            scaled *= kResistedDamage;
        else if (Lists(vulnerabilities, damageType))
            scaled *= kVulnerableDamage;
        health -= scaled;
        // The camera shakes only for a hit the player survives. A task already running picks up
        // the zeroed timer by itself, so no second one is started.
        if (scaled > 0 && health > 0) {
            camShake.timer = 0;  // a running shake starts again at full strength
            if (!camShake.task.Running() && !shutDown_)
                camShake.task = UThread::StartThread(WhileOwnerLives(this, &PlayerWizard::ShakeCamera),
                                                     "PlayerWizard - CameraShake");
        }
    }
    // Health is raised from below zero to exactly 0 before a revive is drunk, so the overkill does
    // not eat into what it restores. The first revive in slot order is used and the search stops,
    // so a second one is kept. The forced variant is needed because ConsumePotion refuses at zero
    // health.
    if (health <= 0) {
        health = 0;
        for (int slot = 0; slot < kBeltSlots; ++slot) {
            const std::shared_ptr<Potion>& potion = potionBelt[static_cast<size_t>(slot)];
            if (potion && IsRevive(*potion)) {
                ForceConsumePotion(slot);
                break;
            }
        }
        ConfirmDeath();
    }
    if (HUD* hud = Hud()) hud->UpdatePlayerHealth(health / maxHealth);
}

// The strength falls linearly with the timer. At 0.15 of 0.3 seconds t is 0.5, so an amplitude of
// 0.5 becomes 0.25 and a filter of 0.39 becomes 0.195. The timer is capped at the duration, so the
// last step has t = 1 and writes zero to both before the task ends. A duration of 0 goes straight
// to that step.
void PlayerWizard::ShakeCamera(UThread& task) {
    float t = camShake.duration > 0 ? eng::Clamp01(camShake.timer / camShake.duration) : 1.0f;
    if (eng::Camera* shaker = camShake.shaker.get()) shaker->noiseAmplitude = eng::Lerp(camShake.amplitude, 0.0f, t);
    if (HUD* hud = Hud()) hud->UpdateDamageFilter(camShake.damageFilterStr * (1.0f - t));
    if (camShake.timer >= camShake.duration) {
        task.End();
        camShake.task.Reset();
    } else {
        camShake.timer = std::min(camShake.timer + world().time.deltaTime, camShake.duration);
    }
}

void PlayerWizard::ConfirmDeath() {
    // Damage calls this even after a revive was drunk, and this test is what lets restored health
    // cancel the death.
    if (health > 0) return;
    // Enemies keep swinging at a fallen player; the run is failed once, not once per blow.
    if (deathConfirmed_) return;
    deathConfirmed_ = true;
    if (BattleRun* run = Implementer<BattleRun>::Find()) run->PlayerFell();
    if (eng::Animator* anim = camAnim.get()) anim->SetTrigger("play");
    Play(sounds.sfxOnDeath);
    if (HUD* hud = Hud()) hud->DisableHealthBar();
}

// ---------------------------------------------------------------- the potion belt

void PlayerWizard::ConsumePotion(int slot) {
    if (slot < 0 || slot >= kBeltSlots || !(health > 0)) return;
    DrinkFromBelt(slot, false);
}

// Unlike ConsumePotion, this works at zero health and uses the potion up even if the drink reports
// that it did nothing.
void PlayerWizard::ForceConsumePotion(int slot) {
    if (slot < 0 || slot >= kBeltSlots) return;
    DrinkFromBelt(slot, true);
}

void PlayerWizard::DrinkFromBelt(int slot, bool force) {
    // The local copy shares ownership, so the potion stays alive through the drink and the
    // inventory removal even if its belt slot is cleared meanwhile.
    std::shared_ptr<Potion> potion = potionBelt[static_cast<size_t>(slot)];  // the drink may touch the belt
    if (!potion) return;
    bool used = PotionAction::DrinkPotion(*potion, *this);
    // An unforced drink without effect returns here, leaving the potion in the belt, the inventory
    // and the HUD.
    if (!used && !force) return;
    if (HUD* hud = Hud()) hud->SetPotionSlot(slot, nullptr, "");
    if (InventoryManager* inventory = InventoryManager::Instance()) {
        inventory->RemoveFromInventory(potion);
        auto& prepared = inventory->PreparedPotions.potions;  // keeps its length: slots stay where they are
        if (slot < static_cast<int>(prepared.size())) prepared[static_cast<size_t>(slot)] = nullptr;
    }
    potionBelt[static_cast<size_t>(slot)] = nullptr;
}

// ---------------------------------------------------------------- per frame

void PlayerWizard::Update() {
    // Missiles move before the trace is matched, so magic paid by an arrival in this frame already
    // counts towards the cost of a spell decided in it.
    if (isPaused_) return;
    MoveMissiles();
    CompareNextSpell();
    UpdateInactivity();
}

void PlayerWizard::MoveMissiles() {
    const float dt = world().time.deltaTime;
    PoolManager* pools = PoolManager::Instance();
    // The index advances only past a missile still in flight. After an erase the next missile has
    // moved into position i, and stepping on would skip its frame. Erasing in place also keeps the
    // launch order.
    for (size_t i = 0; i < activeMissiles.size();) {
        ::MagicMissile* missile = activeMissiles[i].get();
        if (!missile) {  // its object was removed with the scene
            activeMissiles.erase(activeMissiles.begin() + static_cast<long>(i));
            continue;
        }
        // The damage modifier below is asked for on arrival, not at launch, so the player's state
        // at the moment of impact decides the hit.
        if (!missile->Advance(dt, missiles.flightTime)) {
            ++i;
            continue;
        }
        // Arrived: a missile cannot miss, and gives its magic even when the target has gone meanwhile.
        if (Entity* target = spawnedEvent.get())
            target->Damage(SpellAction::DamageModifier(*this, Element::Arcane) * missiles.damage, Element::Arcane);
        if (pools) {
            if (eng::GameObject* burst = pools->GetInstance("MagicMissileHit", true)) {
                burst->transform().SetPosition(missile->transform().position());
                burst->transform().SetRotation(eng::Quat::Identity());
                burst->SetActive(true);
            }
        }
        ChangeMagic(missiles.magicRate);
        if (pools) pools->ReturnInstance(&missile->gameObject());
        activeMissiles.erase(activeMissiles.begin() + static_cast<long>(i));
    }
}

// Time counts only while the room has a target. From five seconds on the help is switched on again
// every frame, until a tap or an accepted drag resets the timer.
void PlayerWizard::UpdateInactivity() {
    if (!spawnedEvent) return;
    inactiveTimer += world().time.deltaTime;
    if (inactiveTimer >= kInactiveHelpTime)
        if (HUD* hud = Hud()) hud->ToggleInactiveHelp(true);
}

void PlayerWizard::ResetInactivity() {
    inactiveTimer = 0;
    if (HUD* hud = Hud()) hud->ToggleInactiveHelp(false);
}

void PlayerWizard::FireMagicMissile(eng::Touch tap) {
    // A tap counts as activity even when it fires nothing, for example while paused or with the
    // maximum number of missiles in flight.
    ResetInactivity();
    Entity* target = spawnedEvent.get();
    if (!missiles.objectTemplate || !target || isPaused_ ||
        static_cast<int32_t>(activeMissiles.size()) >= missiles.maxInPlay)
        return;
    eng::Camera* camera = cam.get();
    if (!camera) return;
    // Before set-up has stored the transform, the component's own one is used.
    eng::Transform& self = trans ? *trans : transform();
    eng::RaycastHit hit;
    bool found = eng::Raycast(camera->ScreenPointToRay(tap.position), hit, kMissileRayLength, "Touchable");
    if (!found) {
        // A tap beside the enemy: aim from the point under the finger at the enemy's depth towards its centre.
        const float depth = target->transform().position().z - self.position().z;
        const eng::Vec3 from = camera->ScreenToWorldPoint({tap.position.x, tap.position.y, depth});
        const eng::Vec3 towards = (target->Center() - from).Normalized();
        // A finger point exactly on the enemy's centre gives no direction to cast along, so the
        // length is tested before the second ray.
        found = towards.SqrMagnitude() > 0 && eng::Raycast({from, towards}, hit, kMissileRayLength, "Touchable");
    }
    if (!found) return;
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return;

    eng::Random& random = world().random;
    const float h = random.Range(missiles.spawnRadius.left, missiles.spawnRadius.right);
    const float v = random.Range(missiles.spawnRadius.bottom, missiles.spawnRadius.top);
    eng::GameObject* object = pools->GetInstance("MagicMissile", true);
    if (!object) return;
    // The position must be set before Launch, which takes the object's current place as the start
    // of the path.
    object->transform().SetPosition(self.position() +
                                    ::MagicMissile::SpawnOffset(h, v, missiles.spawnDeadzone, missiles.spawnDistance));
    object->transform().SetRotation(eng::Quat::Identity());
    object->SetActive(true);
    // Pooled objects keep their missile record between flights, so a burst of taps allocates nothing.
    ::MagicMissile* missile = object->GetComponent<::MagicMissile>();
    if (!missile) missile = &object->AddComponent<::MagicMissile>();
    missile->Launch(self.position(), hit.point, missiles.amplitude, missiles.flightTime, missiles.damage);
    activeMissiles.push_back(missile);
    if (eng::ParticleSystem* ps = missile->ps.get()) {
        // Trail particles are given the flight's length as their lifetime. This is set before Play
        // so that the first ones have it too.
        ps->startLifetime = missiles.flightTime;
        ps->Play();
    }
    if (eng::GameObject* flash = pools->GetInstance("MagicMissileFlash", true)) {
        flash->transform().SetPosition(camera->ScreenToWorldPoint({tap.position.x, tap.position.y, kFlashDistance}));
        flash->transform().SetRotation(eng::Quat::Identity());
        flash->SetActive(true);
    }
}

void PlayerWizard::Play(const eng::Ref<eng::AudioSource>& source) {
    if (eng::AudioSource* s = source.get()) s->Play();
}

// Falls back to one static empty list, so the returned reference stays valid and callers can loop
// without testing for a book. Entries may still be null and are tested by each caller.
const std::vector<std::shared_ptr<Spell>>& PlayerWizard::BookSpells() const {
    static const std::vector<std::shared_ptr<Spell>> none;
    return spellBook ? spellBook->spells : none;
}

bool PlayerWizard::TargetAlive() const {
    Entity* target = spawnedEvent.get();
    return target && !target->isDead();
}

// ---------------------------------------------------------------- tracing

void PlayerWizard::TraceRune(eng::Touch drag) {
    if (shutDown_ || isPaused_) return;
    ResetInactivity();
    eng::Camera* camera = cam.get();
    if (!camera) return;
    // The depth is measured from the camera: a near plane at 0.3 puts the points at 0.4.
    eng::Vec3 p = camera->ScreenToWorldPoint({drag.position.x, drag.position.y, camera->nearClipPlane + kTraceDepth});
    const eng::TouchPhase phase = drag.phase;
    const bool lifted = phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled;
    // Starting needs canCast, a living target and a fresh touch, so a drag already under way when
    // tracing reopens is ignored until the finger is put down again. Once started, a trace ends on
    // lifting or on the first drag message at or past the time limit, even if the finger is still
    // moving.
    if (canCast && TargetAlive() && phase == eng::TouchPhase::Began) {
        BeginTrace(p);
    } else if (trace.inProgress() && trace.timer() < castTimeLimit && phase == eng::TouchPhase::Moved) {
        ExtendTrace(p);
    } else if (trace.inProgress() && (trace.timer() >= castTimeLimit || lifted)) {
        FinishTrace(p);
    }
}

void PlayerWizard::BeginTrace(eng::Vec3 p) {
    if (eng::LineRenderer* line = traceDisplay.line.get()) {
        // Replaces the previous trace's points with this single one before the line becomes
        // visible.
        line->SetPositions({p});
        line->SetEnabled(true);
    }
    if (eng::ParticleSystem* ps = traceDisplay.sparkle.get()) {
        ps->transform().SetPosition(p);
        ps->Play();
    }
    trace.Begin(p, world().time.deltaTime);
}

void PlayerWizard::ExtendTrace(eng::Vec3 p) {
    if (eng::LineRenderer* line = traceDisplay.line.get()) line->AddPosition(p);
    if (eng::ParticleSystem* ps = traceDisplay.sparkle.get()) ps->transform().SetPosition(p);
    trace.Extend(p, world().time.deltaTime);
}

void PlayerWizard::FinishTrace(eng::Vec3 p) {
    if (eng::LineRenderer* line = traceDisplay.line.get()) line->AddPosition(p);
    if (eng::ParticleSystem* ps = traceDisplay.sparkle.get()) {
        ps->transform().SetPosition(p);
        ps->Stop();
    }
    // False means the trace was dropped without matching: no task starts and canCast is left as it
    // was, so the next touch may trace again at once. True only hands the trace over for matching,
    // and the result comes later through CompareNextSpell in Update.
    const bool compared = trace.Finish(p, trace.timer() >= castTimeLimit);
    ShowLine(traceDisplay.line, false);
    if (!compared) {
        // The new record is built in full before it is assigned, so lastTrace.count on the right
        // is still the old count.
        lastTrace = {TraceOutcome::Kind::Dropped, nullptr, -1, lastTrace.count + 1};
        if (HUD* hud = Hud()) hud->ShowTraceFailure(HUD::TraceFailure::TooShort);
        return;
    }
    // Only the points are set here. DecideTrace shows the line once the outcome has given it a
    // colour.
    if (eng::LineRenderer* finished = traceDisplay.finishedLine.get()) finished->SetPositions(trace.simplified());
}

// ---------------------------------------------------------------- matching

void PlayerWizard::CompareNextSpell() {
    // An empty result means no decision yet, and the next frame asks again.
    if (std::optional<SpellMatch> decided = trace.CompareNext(BookSpells())) DecideTrace(*decided);
}

// Sorts a matched trace into one of three outcomes. Without a spell or with a negative score it
// fails; with too little magic it is refused without a task or a lock on tracing; otherwise it is
// cast. Magic equal to the cost is enough: 3 pays for a cost of 3, 2.9 does not. Nothing is
// deducted here.
void PlayerWizard::DecideTrace(const SpellMatch& decided) {
    const std::shared_ptr<Spell>& best = decided.spell;
    const float match = decided.match;
    eng::LineRenderer* finished = traceDisplay.finishedLine.get();
    TrailMark* mark = traceDisplay.mark.get();
    // Clears the mark of an earlier cast first, since only the casting branch shows a new one.
    if (mark) mark->Show(std::nullopt);
    if (match < 0 || !best) {
        if (finished) {
            if (traceDisplay.failCastColour) finished->material = *traceDisplay.failCastColour;
            finished->SetEnabled(true);
        }
        // Tracing stays closed until FailSpell sets this again, which also keeps a new trace from
        // being begun while its task occupies comboCastThread.
        canCast = false;
        comboCastThread =
            UThread::StartThread(WhileOwnerLives(this, &PlayerWizard::FailSpell), "PlayerWizard - ComboSpell");
        Play(sounds.sfxSpellFail);
        lastTrace = {TraceOutcome::Kind::Failed, nullptr, match, lastTrace.count + 1};
        if (HUD* hud = Hud())
            hud->ShowTraceFailure(trace.timedOut() ? HUD::TraceFailure::TooSlow : HUD::TraceFailure::NoRune);
        ShowGhost(nullptr);
    } else if (magic < best->cost) {
        if (HUD* hud = Hud()) {
            hud->FlashPlayerMagic();
            hud->ShowTraceFailure(HUD::TraceFailure::LowMagic);
        }
        ShowLine(traceDisplay.finishedLine, false);
        Play(sounds.sfxLowMana);
        lastTrace = {TraceOutcome::Kind::LowMagic, best, match, lastTrace.count + 1};
    } else {
        // CastSpell reads the spell from this member, so it must be set before the task starts.
        castingSpell = best;
        const int element = static_cast<int>(best->damageType);
        if (finished) {
            const auto& colours = traceDisplay.elementColours;
            // The element's numeric value is the index into the materials. A value out of range or
            // an empty entry leaves the line's present material.
            if (element >= 0 && element < kElementColours && colours[static_cast<size_t>(element)])
                finished->material = *colours[static_cast<size_t>(element)];
            // The safe colour has to follow the material assignment, which would otherwise replace
            // it. Base and emission are both set so that the glow does not keep the old hue.
            if (ElementPalette::MarksShown()) {
                const eng::Color safe = ElementPalette::SafeColour(best->damageType);
                finished->material.SetColor(safe);
                finished->material.SetColor("_EmissionColor", safe);
            }
            finished->SetEnabled(true);
            if (mark) mark->Show(best->damageType);
        }
        if (eng::ParticleSystem* ps = traceDisplay.castSuccessEffect.get()) ps->Play();
        Play(sounds.sfxSpellSuccess);
        canCast = false;
        comboCastThread =
            UThread::StartThread(WhileOwnerLives(this, &PlayerWizard::CastSpell), "PlayerWizard - ComboSpell");
        if (HUD* hud = Hud()) hud->ToggleGuide(false);
        lastTrace = {TraceOutcome::Kind::Cast, best, match, lastTrace.count + 1};
        ShowGhost(&decided);
    }
}

// Takes the cast match, or null for a failed trace. The ghost is fitted to the trace's bounds and
// drawn at the depth of its first point, so a trace without points shows none.
void PlayerWizard::ShowGhost(const SpellMatch* cast) {
    RuneGhost* ghost = traceDisplay.ghost.get();
    const TraceRecognizer::Nearest& nearest = trace.nearest();
    if (!ghost || trace.simplified().empty()) return;
    const float z = trace.simplified().front().z;
    if (!cast) {
        if (nearest.spell) ghost->Show(*nearest.spell, nearest.score, trace.bounds(), z);
        return;
    }
    // A cast that led every other rune clearly needs no lesson. The ghost is always the rune cast: another rune
    // may have come nearer and still not passed its own threshold.
    if (nearest.spell == cast->spell && nearest.score - nearest.runnerUp >= RuneGhost::kClearMargin) return;
    if (cast->spell) ghost->Show(*cast->spell, cast->match, trace.bounds(), z);
}

// Sends every filled slot its state whether or not it changed, and without the ready sound.
// CheckSpellsCastable reports changes only.
void PlayerWizard::RefreshSpellSlots() {
    HUD* hud = Hud();
    if (!hud) return;
    const auto& spells = BookSpells();
    for (size_t slot = 0; slot < spells.size(); ++slot)
        if (spells[slot])
            hud->SetSpellAvailable(static_cast<int>(slot), spells[slot]->damageType, magic >= spells[slot]->cost);
}

// Expects the magic held before the change and compares it with the amount after. Only spells
// whose cost lies between the two are reported. With a cost of 3, going from 2.9 to 3.1 lights the
// slot and plays the ready sound, from 3.1 to 3.3 does nothing, and from 3.1 to 1 darkens it
// silently.
void PlayerWizard::CheckSpellsCastable(float curMagic, float magicGained) {
    const auto& spells = BookSpells();
    // The pool never holds more than maxMagic, so a spell dearer than that must never light up.
    const float after = std::clamp(curMagic + magicGained, 0.0f, maxMagic);
    for (size_t slot = 0; slot < spells.size(); ++slot) {
        if (!spells[slot]) continue;
        const Spell& spell = *spells[slot];
        const bool crossesUp = after >= spell.cost && curMagic < spell.cost;
        const bool crossesDown = after < spell.cost && curMagic >= spell.cost;
        if (!crossesUp && !crossesDown) continue;
        // Just one of the two crossings holds here, so crossesUp alone is the slot's new state.
        if (HUD* hud = Hud()) hud->SetSpellAvailable(static_cast<int>(slot), spell.damageType, crossesUp);
        if (crossesUp) Play(sounds.sfxSpellReady);
    }
}

// The per-frame steps of the cast task and of the failed-trace display.
void PlayerWizard::CastSpell(UThread& ut) {
    // An instant spell is cast on the task's first step. Any other waits until comboCastTimeLimit
    // has passed, with the coloured trace still on screen. A spell without an action counts as not
    // instant.
    const bool instant = castingSpell && castingSpell->castAction && castingSpell->castAction->instant;
    if (instant || ut.timeLive() > comboCastTimeLimit) {
        ShowLine(traceDisplay.finishedLine, false);
        if (castingSpell) SpellAction::CastSpell(*castingSpell, *this, spawnedEvent.get());
        canCast = true;
        ut.End();
        return;
    }
    if (health <= 0 || !TargetAlive()) {
        // Abandoned: nothing was spent, since an action only pays when it takes effect.
        ShowLine(traceDisplay.finishedLine, false);
        canCast = true;
        ut.End();
    }
}

void PlayerWizard::FailSpell(UThread& ut) {
    // Tracing reopens after the delay, or earlier if the player or the target is dead. This comes
    // before the line is looked up, so a missing line cannot keep canCast false.
    if (ut.timeLive() > failSpellDelay || health <= 0 || !TargetAlive()) {
        ShowLine(traceDisplay.finishedLine, false);
        canCast = true;
        ut.End();
        return;
    }
    eng::LineRenderer* line = traceDisplay.finishedLine.get();
    if (!line) return;
    // The fail colour heats from the first element's glow to a doubled red.
    const auto& first = traceDisplay.elementColours[0];
    const eng::Color from = first ? first->GetColor("_EmissionColor") : eng::Color::White();
    // Halfway through a delay of 0.5 seconds t is 0.5, which turns a white start into (1.5, 0.5,
    // 0.5, 1.5). A delay of 0 would divide by zero, so it takes the final colour directly.
    const float t = failSpellDelay > 0 ? ut.timeLive() / failSpellDelay : 1.0f;
    line->material.SetColor("_EmissionColor", eng::Color::Lerp(from, kFailGlow, t));
}

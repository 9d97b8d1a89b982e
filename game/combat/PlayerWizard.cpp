#include "game/combat/PlayerWizard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/World.h"
#include "game/catalogue/Spell.h"
#include "game/combat/MagicMissile.h"
#include "game/combat/SpellAction.h"
#include "game/dungeon/DungeonManager.h"
#include "game/progress/InventoryManager.h"
#include "game/runtime/PoolManager.h"
#include "game/runtime/TouchInput.h"
#include "game/ui/HUD.h"

#if __has_include("game/combat/PARevive.h")
#include "game/combat/PARevive.h"
#define RUNES_HAVE_PAREVIVE 1
#endif

namespace {

// A tap's rays reach at most this far; the launch flash shows this far in front of the camera.
constexpr float kMissileRayLength = 10.0f;
constexpr float kFlashDistance = 0.5f;

HUD* Hud() { return HUD::Instance(); }

// Tasks outlive the dungeon scene, so each call first checks that its player is still there.
CustomUpdate Bound(PlayerWizard* player, void (PlayerWizard::*method)(UThread&)) {
    eng::Ref<PlayerWizard> self(player);
    return [self, method](UThread& task) {
        if (PlayerWizard* p = self.get())
            (p->*method)(task);
        else
            task.End();
    };
}

void ShowLine(const eng::Ref<eng::LineRenderer>& line, bool show) {
    if (eng::LineRenderer* l = line.get()) l->SetEnabled(show);
}

bool IsRevive(const Potion& potion) {
#ifdef RUNES_HAVE_PAREVIVE
    return dynamic_cast<const PARevive*>(potion.potionAction.get()) != nullptr;
#else
    (void)potion;
    return false;
#endif
}

}  // namespace

// ---------------------------------------------------------------- creation, set-up, teardown

void PlayerWizard::Start() {
    if (DungeonManager* run = DungeonManager::Instance()) {
        if (eng::GameObject* event = run->SpawnedEvent.get()) {
            SetupPlayer();
            SetEvent(event);
        }
    }
    if (HUD* hud = Hud())
        for (size_t i = 0; i < elementColours.size(); ++i)
            if (elementColours[i]) hud->elementColours[i] = elementColours[i]->color();
    if (eng::GameObject* debug = traceDebugImage.get()) world().Destroy(debug);
}

void PlayerWizard::SetupPlayer() {
    trans = &transform();
    traceTexture = std::make_shared<eng::Texture2D>(tracePixelLimit, tracePixelLimit);
    traceTexture->wrapMode = eng::Texture2D::WrapMode::Clamp;
    magic = 0;
    health = maxHealth;
    if (HUD* hud = Hud()) {
        hud->UpdatePlayerHealth(1);
        hud->UpdatePlayerMagic(0);
    }
    if (TouchInput* touch = TouchInput::Instance()) {
        touch->AddTapMessage(TouchMessage::Bind<&PlayerWizard::MagicMissile>(this));
        touch->AddDragMessage(TouchMessage::Bind<&PlayerWizard::TraceRune>(this));
    }
    // Our cameras carry their own shake amplitude; without a scene camera the main one shakes.
    camShaker = cam ? cam : eng::Ref<eng::Camera>(eng::Camera::Main());
    SetupPotionBelt();
    if (HUD* hud = Hud())
        for (int slot = 0; slot < kSpellSlots; ++slot) {
            const auto& spells = BookSpells();
            if (slot < static_cast<int>(spells.size()) && spells[static_cast<size_t>(slot)]) {
                const Spell& s = *spells[static_cast<size_t>(slot)];
                hud->SetSpellSlot(slot, s.icon, s.name);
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

bool PlayerWizard::AddPotionToBelt(int slot, std::shared_ptr<Potion> potion) {
    if (slot < 0 || slot >= kBeltSlots || !potion) return false;
    if (potionBelt[static_cast<size_t>(slot)]) return false;
    potionBelt[static_cast<size_t>(slot)] = std::move(potion);
    ShowPotionSlot(slot);
    return true;
}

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

void PlayerWizard::ShutDown() {
    Shutdown = true;
    camShakeThread.End();
    comboCastThread.End();
}

void PlayerWizard::OnDestroy() {
    traceTexture.reset();
    if (TouchInput* touch = TouchInput::Instance()) {
        touch->RemoveTapMessage(TouchMessage::Bind<&PlayerWizard::MagicMissile>(this));
        touch->RemoveDragMessage(TouchMessage::Bind<&PlayerWizard::TraceRune>(this));
    }
}

// ---------------------------------------------------------------- health, magic, damage, death

bool PlayerWizard::Lists(const std::vector<Element>& list, Element element) {
    return std::find_if(list.begin(), list.end(), [element](Element e) { return e == element || e == Element::All; }) !=
           list.end();
}

void PlayerWizard::Heal(float amount) {
    health = std::min(health + amount, maxHealth);
    if (HUD* hud = Hud()) hud->UpdatePlayerHealth(health / maxHealth);
}

void PlayerWizard::ChangeMagic(float amount) {
    CheckSpellsCastable(magic, amount);
    magic = std::clamp(magic + amount, 0.0f, maxMagic);
    if (HUD* hud = Hud()) hud->UpdatePlayerMagic(magic / maxMagic);
}

void PlayerWizard::Damage(float damage, Element damageType) {
    if (!Lists(immunities, damageType)) {
        float scaled = damage;
        if (Lists(resistances, damageType))
            scaled *= 0.5f;
        else if (Lists(vulnerabilities, damageType))
            scaled *= 1.5f;
        health -= scaled;
        if (scaled > 0 && health > 0) {
            camShakeTimer = 0;  // a running shake starts again at full strength
            if (!camShakeThread.Running() && !Shutdown)
                camShakeThread =
                    UThread::StartThread(Bound(this, &PlayerWizard::ShakeCamera), "PlayerWizard - CameraShake");
        }
    }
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

void PlayerWizard::ShakeCamera(UThread& task) {
    float t = camShakeDuration > 0 ? eng::Clamp01(camShakeTimer / camShakeDuration) : 1.0f;
    if (eng::Camera* shaker = camShaker.get()) shaker->noiseAmplitude = eng::Lerp(camShakeAmplitude, 0.0f, t);
    if (HUD* hud = Hud()) hud->UpdateDamageFilter(camDamageFilterStr * (1.0f - t));
    if (camShakeTimer >= camShakeDuration) {
        task.End();
        camShakeThread.Reset();
    } else {
        camShakeTimer = std::min(camShakeTimer + world().time.deltaTime, camShakeDuration);
    }
}

void PlayerWizard::ConfirmDeath() {
    if (health > 0) return;
    // Enemies keep swinging at a fallen player; the run is failed once, not once per blow.
    if (deathConfirmed_) return;
    deathConfirmed_ = true;
    if (DungeonManager* run = DungeonManager::Instance())
        UThread::StartThread(run->Bound(&DungeonManager::FailDungeon), "Dungeon Fail");
    if (eng::Animator* anim = camAnim.get()) anim->SetTrigger("play");
    Play(sfxOnDeath);
    if (HUD* hud = Hud()) hud->DisableHealthBar();
}

// ---------------------------------------------------------------- the potion belt

void PlayerWizard::ConsumePotion(int slot) {
    if (slot < 0 || slot >= kBeltSlots || !(health > 0)) return;
    DrinkFromBelt(slot, false);
}

void PlayerWizard::ForceConsumePotion(int slot) {
    if (slot < 0 || slot >= kBeltSlots) return;
    DrinkFromBelt(slot, true);
}

void PlayerWizard::DrinkFromBelt(int slot, bool force) {
    std::shared_ptr<Potion> potion = potionBelt[static_cast<size_t>(slot)];  // the drink may touch the belt
    if (!potion) return;
    bool used = potion->Drink(*this);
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
    if (isPaused_) return;
    MoveMissiles();
    CompareNextSpell();
    UpdateInactivity();
}

void PlayerWizard::MoveMissiles() {
    const float dt = world().time.deltaTime;
    PoolManager* pools = PoolManager::Instance();
    for (size_t i = 0; i < activeMissiles.size();) {
        ::MagicMissile* missile = activeMissiles[i].get();
        if (!missile) {  // its object was removed with the scene
            activeMissiles.erase(activeMissiles.begin() + static_cast<long>(i));
            continue;
        }
        if (!missile->Advance(dt, mmFlightTime)) {
            ++i;
            continue;
        }
        // Arrived: a missile cannot miss, and gives its magic even when the target has gone meanwhile.
        if (Entity* target = spawnedEvent.get())
            target->Damage(SpellAction::DamageModifier(*this, Element::Arcane) * mmDamage, Element::Arcane);
        if (pools) {
            if (eng::GameObject* burst = pools->GetInstance("MagicMissileHit", true)) {
                burst->transform().SetPosition(missile->transform().position());
                burst->transform().SetRotation(eng::Quat::Identity());
                burst->SetActive(true);
            }
        }
        ChangeMagic(mmMagicRate);
        if (pools) pools->ReturnInstance(&missile->gameObject());
        activeMissiles.erase(activeMissiles.begin() + static_cast<long>(i));
    }
}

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

void PlayerWizard::MagicMissile(eng::Touch tap) {
    ResetInactivity();
    Entity* target = spawnedEvent.get();
    if (!mmTemplate || !target || isPaused_ || static_cast<int32_t>(activeMissiles.size()) >= mmMaxInPlay) return;
    eng::Camera* camera = cam.get();
    if (!camera) return;
    eng::Transform& self = trans ? *trans : transform();
    eng::RaycastHit hit;
    bool found = eng::Raycast(camera->ScreenPointToRay(tap.position), hit, kMissileRayLength, "Touchable");
    if (!found) {
        // A tap beside the enemy: aim from the point under the finger at the enemy's depth towards its centre.
        const float depth = target->transform().position().z - self.position().z;
        const eng::Vec3 from = camera->ScreenToWorldPoint({tap.position.x, tap.position.y, depth});
        const eng::Vec3 towards = (target->Center() - from).Normalized();
        found = towards.SqrMagnitude() > 0 && eng::Raycast({from, towards}, hit, kMissileRayLength, "Touchable");
    }
    if (!found) return;
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return;

    eng::Random& random = world().random;
    const float h = random.Range(mmSpawnRadiusTDLR[2], mmSpawnRadiusTDLR[3]);
    const float v = random.Range(mmSpawnRadiusTDLR[1], mmSpawnRadiusTDLR[0]);
    eng::GameObject* object = pools->GetInstance("MagicMissile", true);
    if (!object) return;
    object->transform().SetPosition(self.position() +
                                    ::MagicMissile::SpawnOffset(h, v, mmSpawnDeadzone, mmSpawnDistance));
    object->transform().SetRotation(eng::Quat::Identity());
    object->SetActive(true);
    // Pooled objects keep their missile record between flights, so a burst of taps allocates nothing.
    ::MagicMissile* missile = object->GetComponent<::MagicMissile>();
    if (!missile) missile = &object->AddComponent<::MagicMissile>();
    missile->Launch(self.position(), hit.point, mmAmplitude, mmFlightTime, mmDamage);
    activeMissiles.push_back(missile);
    if (eng::ParticleSystem* ps = missile->ps.get()) {
        ps->startLifetime = mmFlightTime;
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
    if (Shutdown || isPaused_) return;
    ResetInactivity();
    eng::Camera* camera = cam.get();
    if (!camera) return;
    eng::Vec3 p = camera->ScreenToWorldPoint({drag.position.x, drag.position.y, camera->nearClipPlane + 0.1f});
    const eng::TouchPhase phase = drag.phase;
    const bool lifted = phase == eng::TouchPhase::Ended || phase == eng::TouchPhase::Canceled;
    if (canCast && TargetAlive() && phase == eng::TouchPhase::Began) {
        BeginTrace(p);
    } else if (castInProgress && castTimer < castTimeLimit && phase == eng::TouchPhase::Moved) {
        ExtendTrace(p);
    } else if (castInProgress && (castTimer >= castTimeLimit || lifted)) {
        FinishTrace(p);
    }
}

void PlayerWizard::WidenBounds(eng::Vec3 p) {
    traceBounds[0] = std::max(traceBounds[0], p.x);
    traceBounds[1] = std::min(traceBounds[1], p.x);
    traceBounds[2] = std::max(traceBounds[2], p.y);
    traceBounds[3] = std::min(traceBounds[3], p.y);
}

void PlayerWizard::BeginTrace(eng::Vec3 p) {
    if (eng::LineRenderer* line = traceLine.get()) {
        line->SetPositions({p});
        line->SetEnabled(true);
    }
    traceBounds = {p.x, p.x, p.y, p.y};
    if (eng::ParticleSystem* ps = tracePSEffect.get()) {
        ps->transform().SetPosition(p);
        ps->Play();
    }
    traceTextureData.fill(eng::Color::Clear());
    castInProgress = true;
    castTimer = world().time.deltaTime;
}

void PlayerWizard::ExtendTrace(eng::Vec3 p) {
    if (eng::LineRenderer* line = traceLine.get()) line->AddPosition(p);
    WidenBounds(p);
    if (eng::ParticleSystem* ps = tracePSEffect.get()) ps->transform().SetPosition(p);
    castTimer += world().time.deltaTime;
}

void PlayerWizard::FinishTrace(eng::Vec3 p) {
    eng::LineRenderer* line = traceLine.get();
    if (line) line->AddPosition(p);
    if (eng::ParticleSystem* ps = tracePSEffect.get()) {
        ps->transform().SetPosition(p);
        ps->Stop();
    }
    WidenBounds(p);
    castInProgress = false;
    const float dx = traceBounds[0] - traceBounds[1], dy = traceBounds[2] - traceBounds[3];
    if (std::sqrt(dx * dx + dy * dy) < kMinTraceDiagonal) {
        ShowLine(traceLine, false);
        lastTrace = {TraceOutcome::Kind::Dropped, nullptr, -1, lastTrace.count + 1};
        if (HUD* hud = Hud()) hud->ShowTraceFailure(HUD::TraceFailure::TooShort);
        return;
    }
    // The live line keeps every point it was given; the finished line holds the simplified trace.
    const std::vector<eng::Vec3> points = line ? line->GetPositions() : std::vector<eng::Vec3>{p};
    traceTimedOut = castTimer >= castTimeLimit;
    traceShape = recognizer == Recognizer::Strokes ? StrokeMatcher::Prepare(points) : std::nullopt;
    std::vector<eng::Vec3> simplified = eng::LineRenderer::SimplifyPoints(points, kSimplifyTolerance);
    ShowLine(traceLine, false);
    if (eng::LineRenderer* finished = traceLine2.get()) finished->SetPositions(simplified);
    RasteriseTrace(simplified, traceBounds, traceTextureData);
    if (!traceTexture) traceTexture = std::make_shared<eng::Texture2D>(tracePixelLimit, tracePixelLimit);
    traceTexture->SetPixels(std::vector<eng::Color>(traceTextureData.begin(), traceTextureData.end()));
    traceTexture->Apply();
    curSpellCompare = 0;
}

void PlayerWizard::RasteriseTrace(const std::vector<eng::Vec3>& points, const std::array<float, 4>& bounds,
                                  std::array<eng::Color, tracePixelLimitSqr>& cells) {
    const float spanX = bounds[0] - bounds[1], spanY = bounds[2] - bounds[3];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An axis without extent has no grid position; its NaN makes every segment's length NaN.
    auto toGrid = [&](eng::Vec3 q) {
        return eng::Vec2(spanX != 0 ? (q.x - bounds[1]) * 14.0f / spanX + 1.0f : nan,
                         spanY != 0 ? (q.y - bounds[3]) * 14.0f / spanY + 1.0f : nan);
    };
    for (size_t i = 1; i < points.size(); ++i) StampSegment(cells, toGrid(points[i - 1]), toGrid(points[i]));
}

void PlayerWizard::StampSegment(std::array<eng::Color, tracePixelLimitSqr>& cells, eng::Vec2 a, eng::Vec2 b) {
    const float n = std::ceil(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)));
    if (std::isnan(n) || !(n > 0.0001f)) return;
    const eng::Color drawn(0, 0, 0, 1);
    auto mark = [&](int column, int row) { cells[static_cast<size_t>(column + tracePixelLimit * row)] = drawn; };
    for (int k = 0; static_cast<float>(k) < n; ++k) {
        const float f = eng::Clamp01(static_cast<float>(k) / n);
        const float x = eng::Clamp(a.x + (b.x - a.x) * f, 0.0f, 15.0f);
        const float y = eng::Clamp(a.y + (b.y - a.y) * f, 0.0f, 15.0f);
        const int column = static_cast<int>(x), row = static_cast<int>(y);
        mark(column, row);
        if (row >= 1) mark(column, row - 1);
        if (column >= 1) mark(column - 1, row);
        if (row < 15) mark(column, row + 1);
        if (column < 15) mark(column + 1, row);
    }
}

// ---------------------------------------------------------------- matching

float PlayerWizard::CheckSpellCast(const TraceGrid& trace, const TraceGrid& spellRune, float matchPercent) {
    const float score = static_cast<float>(trace.CountEqual(spellRune)) * 0.00390625f;
    return matchPercent < score ? score : -1.0f;
}

float PlayerWizard::CheckSpellCast(const eng::Texture2D& trace, const eng::Texture2D* spellRune, float matchPercent) {
    if (!spellRune) return -1.0f;
    return CheckSpellCast(TraceGrid::FromTexture(trace), TraceGrid::FromTexture(*spellRune), matchPercent);
}

float PlayerWizard::CheckSpellCast(const Spell& spell) const {
    if (recognizer == Recognizer::Strokes) return StrokeMatcher::CheckSpellCast(traceShape, spell.traceStrokes.get());
    if (!traceTexture) return -1.0f;
    return CheckSpellCast(*traceTexture, spell.traceRune.get(), spell.traceMatchThreshold);
}

void PlayerWizard::CompareNextSpell() {
    const auto& spells = BookSpells();
    const int32_t count = static_cast<int32_t>(spells.size());
    if (curSpellCompare >= 0 && curSpellCompare < count) {
        const std::shared_ptr<Spell>& spell = spells[static_cast<size_t>(curSpellCompare)];
        if (spell) {
            const float score = CheckSpellCast(*spell);
            if (score > bestSpellMatch.match) bestSpellMatch = {spell, score};
        }
        ++curSpellCompare;
    } else if (curSpellCompare == count) {
        DecideTrace();
    }
}

void PlayerWizard::DecideTrace() {
    const std::shared_ptr<Spell> best = bestSpellMatch.spell;
    const float match = bestSpellMatch.match;
    eng::LineRenderer* finished = traceLine2.get();
    if (match < 0 || !best) {
        if (finished) {
            if (failCastColour) finished->material = *failCastColour;
            finished->SetEnabled(true);
        }
        canCast = false;
        comboCastThread = UThread::StartThread(Bound(this, &PlayerWizard::FailSpell), "PlayerWizard - ComboSpell");
        Play(sfxSpellFail);
        lastTrace = {TraceOutcome::Kind::Failed, nullptr, match, lastTrace.count + 1};
        if (HUD* hud = Hud())
            hud->ShowTraceFailure(traceTimedOut ? HUD::TraceFailure::TooSlow : HUD::TraceFailure::NoRune);
    } else if (magic < best->cost) {
        if (HUD* hud = Hud()) {
            hud->FlashPlayerMagic();
            hud->ShowTraceFailure(HUD::TraceFailure::LowMagic);
        }
        ShowLine(traceLine2, false);
        Play(sfxLowMana);
        lastTrace = {TraceOutcome::Kind::LowMagic, best, match, lastTrace.count + 1};
    } else {
        castingSpell = best;
        const int element = static_cast<int>(best->damageType);
        if (finished) {
            if (element >= 0 && element < static_cast<int>(elementColours.size()) && elementColours[element])
                finished->material = *elementColours[static_cast<size_t>(element)];
            finished->SetEnabled(true);
        }
        if (eng::ParticleSystem* ps = castSuccessEffect.get()) ps->Play();
        Play(sfxSpellSuccess);
        canCast = false;
        comboCastThread = UThread::StartThread(Bound(this, &PlayerWizard::CastSpell), "PlayerWizard - ComboSpell");
        if (HUD* hud = Hud()) hud->ToggleGuide(false);
        lastTrace = {TraceOutcome::Kind::Cast, best, match, lastTrace.count + 1};
    }
    curSpellCompare = kCompareDecided;
    bestSpellMatch = SpellMatch{};
}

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
        if (HUD* hud = Hud()) hud->SetSpellAvailable(static_cast<int>(slot), spell.damageType, crossesUp);
        if (crossesUp) Play(sfxSpellReady);
    }
}

// The per-frame steps of the cast task and of the failed-trace display.
void PlayerWizard::CastSpell(UThread& ut) {
    const bool instant = castingSpell && castingSpell->castAction && castingSpell->castAction->instant;
    if (instant || ut.timeLive() > comboCastTimeLimit) {
        ShowLine(traceLine2, false);
        if (castingSpell) castingSpell->Cast(*this, spawnedEvent.get());
        canCast = true;
        ut.End();
        return;
    }
    if (health <= 0 || !TargetAlive()) {
        // Abandoned: nothing was spent, since an action only pays when it takes effect.
        ShowLine(traceLine2, false);
        canCast = true;
        ut.End();
    }
}

void PlayerWizard::FailSpell(UThread& ut) {
    if (ut.timeLive() > failSpellDelay || health <= 0 || !TargetAlive()) {
        ShowLine(traceLine2, false);
        canCast = true;
        ut.End();
        return;
    }
    eng::LineRenderer* line = traceLine2.get();
    if (!line) return;
    // The fail colour heats from the first element's glow to a doubled red.
    const eng::Color from = elementColours[0] ? elementColours[0]->GetColor("_EmissionColor") : eng::Color::White();
    const float t = failSpellDelay > 0 ? ut.timeLive() / failSpellDelay : 1.0f;
    line->material.SetColor("_EmissionColor", eng::Color::Lerp(from, {2, 0, 0, 2}, t));
}

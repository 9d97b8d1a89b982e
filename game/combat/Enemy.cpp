/*
 * Drives an enemy through its fight. Each frame advances an attack timer, and a full one starts
 * the animation, sound and eye pattern; the blow itself is DealDamage, left to the animation's
 * event. A hit goes through Entity's health arithmetic first, and only a survivor reacts to it.
 * The colour flash is a task that shares flashTimer and flashThread with Damage. Start has to
 * gather the renderers and eyes before either can show a reaction.
 */
#include "game/combat/Enemy.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/catalogue/DungeonSet.h"
#include "game/combat/BattleRun.h"
#include "game/combat/EnemyAnimHelper.h"
#include "game/combat/EyeHandler.h"
#include "game/combat/PlayerWizard.h"
#include "game/fx/AudioManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SettingsStore.h"
#include "game/runtime/Implementer.h"
#include "game/ui/hud/HUD.h"

void Enemy::Start() {
    if (HUD* hud = HUD::Instance()) {
        hud->DisplayEnemyName(entityName);
        hud->UpdateEnemyHealth(1);
        hud->SetRoomSkippable(false);
    }
    // These colours are what each flash blends from and returns to, so they must be read while the
    // materials are untinted.
    CaptureRenderers(renderers, rendererColours);
    eyes.clear();
    std::vector<EyeHandler*> eyeHandlers;
    gameObject().GetComponentsInChildren<EyeHandler>(eyeHandlers);
    for (EyeHandler* e : eyeHandlers) eyes.emplace_back(e);
    // The helper relays the attack animation's blow; a second one on the same object would strike twice.
    if (eng::Animator* a = anim.get())
        if (!a->gameObject().GetComponent<EnemyAnimHelper>()) a->gameObject().AddComponent<EnemyAnimHelper>();
}

void Enemy::Update() {
    if (health > 0 && !isPaused()) Behaviour();
}

// The copy lets go of the flash task, renderers and eyes it was copied with; its own Start fills
// the lists again.
void Enemy::OnInstantiated(const eng::InstantiateMap& map) {
    Entity::OnInstantiated(map);
    flashThread.Reset();
    renderers.clear();
    rendererColours.clear();
    eyes.clear();
}

void Enemy::Behaviour() {
    attackTimer += world().time.deltaTime * Pace();
    if (attackTimer < baseAttackFrequency) return;
    // Subtracting keeps the overshoot: with a period of 4, a timer at 4.1 restarts at 0.1, so the
    // average rate holds. At most one attack starts per frame.
    attackTimer -= baseAttackFrequency;
    if (eng::Animator* a = anim.get()) a->SetTrigger("attack");
    PlayAttackAudio();
    PlayOnEyes("attack");
}

float Enemy::Pace() {
    if (!SettingsStore::Current().slowWhileTracing) return 1;
    const PlayerWizard* player = PlayerWizard::Instance();
    return player && player->trace.inProgress() ? PlayerSettings::kTracingEnemyPace : 1.0f;
}

void Enemy::DealDamage() {
    if (PlayerWizard* player = PlayerWizard::Instance()) player->Damage(baseAttackDamage, baseAttackElement);
}

void Enemy::PlayAttackAudio() {
    if (monsterAudioData) PlayRandomClip(monsterAudioData->attackClips, monsterAudioData->pitch);
}

void Enemy::Damage(float damage, Element damageType) {
    Entity::Damage(damage, damageType);
    // A fatal hit has already run Kill inside Entity::Damage, so the dead neither flash nor
    // flinch. The negated test also leaves on a NaN health.
    if (!(health > 0)) return;

    // A hit during a running flash only rewinds the clock; the task already running then plays the
    // flash from its beginning.
    flashTimer = 0;
    if (!flashThread.Running()) {
        flashThread =
            UThread::StartThread(WhileOwnerLives(this, &Enemy::HitFlash), gameObject().name(), " HitFlashThread");
    }

    eng::Animator* a = anim.get();
    // Leaving here skips the hit sound and the eyes as well as the flinch, so the attack animation
    // is not interrupted. The flash was started above and still shows the hit.
    if (a && a->GetCurrentStateName(0) == "Attack") return;
    if (a) {
        a->SetFloat("hit_random", static_cast<float>(eng::World::Current().random.Range(0, 4)));
        a->SetTrigger("hit");
    }
    if (monsterAudioData) {
        const auto& clips =
            damageType == Element::Arcane ? monsterAudioData->hitclips : monsterAudioData->heavyhitclips;
        PlayRandomClip(clips, monsterAudioData->pitch);
    }
    PlayOnEyes("hit");
}

// Each call is one step of the flash. With a flashTime of 0.3, the blend is about 0.64 at 0.075 s,
// 0.9 at 0.15 s and back to 0 at the end.
void Enemy::HitFlash(UThread& task) {
    PlayerWizard* player = PlayerWizard::Instance();
    bool endAfterThisCall = !player || player->health <= 0;
    if (flashTimer < flashTime) {
        flashTimer += world().time.deltaTime;
        // Peaks at 90 % of the flash colour half-way through.
        SetRendererColours(eng::Clamp01(std::sin(flashTimer / flashTime * eng::kPi) * 0.9f));
    }
    // Tested again after the step, so the very call that crosses the end restores the exact
    // colours. Resetting flashThread lets the next hit start a new task.
    if (flashTimer >= flashTime) {
        SetRendererColours(0);
        task.End();
        flashThread.Reset();
        return;
    }
    if (endAfterThisCall) task.End();
}

void Enemy::SetRendererColours(float blend) {
    for (size_t i = 0; i < renderers.size() && i < rendererColours.size(); ++i)
        if (eng::MeshRenderer* r = renderers[i].get())
            r->material().SetColor(eng::Color::LerpUnclamped(rendererColours[i], flashColour, blend));
}

// Entity::Kill goes first, so the listeners have heard of the death before endless mode is
// unlocked.
void Enemy::Kill() {
    Entity::Kill();
    if (monsterAudioData) PlayRandomClip(monsterAudioData->deathclips, monsterAudioData->pitch);
    PlayOnEyes("dead");
    if (lootType != ::LootType::Boss) return;
    // Beating a dungeon's boss opens its endless mode.
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // The run's own set; without a run controller, the profile's chosen one.
    const BattleRun* run = Implementer<BattleRun>::Find();
    const DungeonSet* set = run ? run->RunDungeonSet() : nullptr;
    // A run that has no set of its own falls back to the profile's choice too.
    if (!set && profile) set = profile->SelectedDungeonSet.get();
    if (!profile || !set) {
        eng::LogWarning("boss \"" + entityName + "\" died with no profile or dungeon set to unlock endless mode in");
        return;
    }
    profile->UpdateEndlessUnlock(set->StageLockLevel, true);
}

void Enemy::PlayOnEyes(const char* pattern) {
    for (const eng::Ref<EyeHandler>& eye : eyes)
        if (EyeHandler* e = eye.get()) e->PlayPattern(pattern, 1);
}

void Enemy::PlayRandomClip(const std::vector<const eng::AudioClip*>& clips, float pitch) {
    if (clips.empty()) return;
    const eng::AudioClip* clip =
        clips[static_cast<size_t>(eng::World::Current().random.Range(0, static_cast<int>(clips.size())))];
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMonsterAudio(clip, pitch);
}

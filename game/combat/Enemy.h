// An entity that fights back: attacks on a fixed period, and reacts to hits with an animation, a sound, a
// colour flash and its eyes. Only one flash task runs per enemy; a hit during "Attack" flashes but does not flinch.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/combat/Entity.h"
#include "game/fx/MonsterAudioData.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"

class DungeonSet;
class EyeHandler;

namespace eng {
class MeshRenderer;
}

class Enemy : public eng::ComponentBase<Enemy, Entity> {
public:
    std::shared_ptr<const MonsterAudioData> monsterAudioData;  // may be absent
    std::vector<eng::Ref<eng::MeshRenderer>> renderers;
    std::vector<eng::Color> rendererColours;  // each renderer's own colour when the enemy started
    std::vector<eng::Ref<EyeHandler>> eyes;
    TaskRef flashThread;
    float attackTimer = 0;
    float flashTimer = 0;
    float flashTime = 0.3f;
    eng::Color flashColour = eng::Color::White();

    void Damage(float damage, Element damageType) override;
    virtual void Behaviour();
    virtual void DealDamage();
    virtual void SpecialMove() {}
    void PlayAttackAudio();
    // How fast the attack timer runs: slowed while the player draws a rune, when the player asked for that assist.
    static float Pace();

    void Start() override;
    void Update() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;

protected:
    void Kill() override;

private:
    void HitFlash(UThread& task);
    void SetRendererColours(float blend);
    void PlayOnEyes(const char* pattern);
    static void PlayRandomClip(const std::vector<const eng::AudioClip*>& clips, float pitch);
};

// The player in the dungeon: health and magic, resistances and buffs, the spell book and potion belt of the run,
// the current room's target, and the finger (drags trace runes, taps fire missiles). One per dungeon scene.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/LineRenderer.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "game/catalogue/Element.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionBuff.h"
#include "game/catalogue/SpellBook.h"
#include "game/combat/Entity.h"
#include "game/combat/tracing/RuneGhost.h"
#include "game/combat/tracing/SpellMatch.h"
#include "game/combat/tracing/TraceRecognizer.h"
#include "game/fx/SpellCastCounter.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"
#include "game/ui/hud/HudPlayer.h"
#include "game/ui/settings/TrailMark.h"

class MagicMissile;

class PlayerWizard : public Singleton<PlayerWizard>, public HudPlayer, public SpellCastCounter {
public:
    static constexpr int tracePixelLimit = TraceGrid::kSide;
    static constexpr int tracePixelLimitSqr = TraceGrid::kCells;
    static constexpr float kInactiveHelpTime = 5.0f;
    static constexpr float kResistedDamage = 0.5f;    // share of a hit of a resisted element
    static constexpr float kVulnerableDamage = 1.5f;  // share of a hit of an element the player is weak to
    static constexpr int kBeltSlots = 3;
    static constexpr int kSpellSlots = 4;
    static constexpr int kElementColours = 5;  // Arcane, Fire, Water, Earth, Wind

    // --- scene, camera and target
    eng::Ref<eng::Camera> cam;
    eng::Transform* trans = nullptr;  // own transform, remembered at set-up
    eng::Ref<Entity> spawnedEvent;
    std::vector<eng::Ref<::MagicMissile>> activeMissiles;  // in launch order

    // --- the run's loadout and the player's state
    std::shared_ptr<SpellBook> spellBook = std::make_shared<SpellBook>();  // shared with the spell collection
    std::array<std::shared_ptr<Potion>, kBeltSlots> potionBelt;
    float health = 10;
    float maxHealth = 10;
    std::vector<Element> resistances;
    std::vector<Element> immunities;
    std::vector<Element> vulnerabilities;
    std::vector<PotionBuff> DMGBUFF;  // at most one per element; the first match applies
    float magic = 0;
    float maxMagic = 10;
    float inactiveTimer = 0;

    // --- magic missiles: fired by taps, they fly to the target and pay their magic on arrival
    struct SpawnArea {  // where around the player a missile starts, in world units
        float top = 0.3f;
        float bottom = -0.3f;
        float left = -0.3f;
        float right = 0.3f;
    };
    struct MissileTuning {
        eng::ObjRef objectTemplate;  // the pooled missile; without one taps fire nothing
        float damage = 1;
        float magicRate = 0.2f;  // magic given by each arrival
        int32_t maxInPlay = 15;
        float amplitude = 1;  // how far the arc bends towards the player's side
        float flightTime = 1;
        float spawnDistance = 0.5f;
        float spawnDeadzone = 0.2f;
        SpawnArea spawnRadius;
    };
    MissileTuning missiles;

    // --- the trace being drawn and matched: its points, box, timer, grid and the matching position
    TraceRecognizer trace;
    bool canCast = true;
    float castTimeLimit = 2;

    // --- the trace on screen
    struct TraceDisplay {
        eng::Ref<eng::LineRenderer> line;          // follows the finger
        eng::Ref<eng::LineRenderer> finishedLine;  // the simplified trace, coloured by the outcome
        eng::Ref<eng::ParticleSystem> sparkle;     // at the fingertip
        eng::Ref<eng::ParticleSystem> castSuccessEffect;
        std::array<std::shared_ptr<eng::Material>, kElementColours> elementColours;
        std::shared_ptr<eng::Material> failCastColour;
        eng::Ref<RuneGhost> ghost;  // the nearest rune over a failed or unclear trace
        eng::Ref<TrailMark> mark;   // the element's shape beside a cast trail, with the colour-safe palette
    };
    TraceDisplay traceDisplay;

    // --- casting
    TaskRef comboCastThread;
    std::shared_ptr<Spell> castingSpell;
    float comboCastTimeLimit = 1;
    float failSpellDelay = 0.5f;

    // --- camera shake and death
    struct CameraShake {
        eng::Ref<eng::Camera> shaker;  // the active camera, whose noise amplitude shakes the view
        TaskRef task;
        float duration = 0.3f;
        float timer = 0;
        float amplitude = 0.5f;
        float damageFilterStr = 0.39f;  // the HUD's red filter at the start of a shake
    };
    CameraShake camShake;
    eng::Ref<eng::Animator> camAnim;

    // --- sounds
    struct Sounds {
        eng::Ref<eng::AudioSource> sfxOnDeath;
        eng::Ref<eng::AudioSource> sfxLowMana;
        eng::Ref<eng::AudioSource> sfxSpellReady;
        eng::Ref<eng::AudioSource> sfxSpellFail;
        eng::Ref<eng::AudioSource> sfxSpellSuccess;
    };
    Sounds sounds;

    // How the last trace ended, for tools and replays (the game itself never reads it).
    struct TraceOutcome {
        enum class Kind { None, Dropped, Failed, LowMagic, Cast };
        Kind kind = Kind::None;
        std::shared_ptr<Spell> spell;  // the best match, for LowMagic and Cast
        float match = -1;              // its score, -1 when nothing matched
        long count = 0;                // traces ended so far
    };
    TraceOutcome lastTrace;
    // The spell that took effect last (its cost paid) and how many have so far, for tools and replays.
    struct CastRecord {
        const Spell* spell = nullptr;
        long count = 0;
    };
    CastRecord lastCast;
    // What the HUD's tasks and the bloom's cast flare read of the player.
    float PlayerHealth() const override { return health; }
    long SpellsCast() const override { return lastCast.count; }

    // --- operations of the run
    void SetupPlayer();
    void SetupPotionBelt();
    void SetEvent(eng::GameObject* Event);
    void Damage(float damage, Element damageType);
    void Heal(float amount);
    void ChangeMagic(float amount);
    void ConfirmDeath();
    void ConsumePotion(int slot);
    void ForceConsumePotion(int slot);
    bool AddPotionToBelt(int slot, std::shared_ptr<Potion> potion);
    void Pause(bool pause);
    // The run is over: no new traces or shakes from here on, and it never starts again.
    void ShutDown();
    bool isShutDown() const { return shutDown_; }
    bool isPaused() const { return isPaused_; }

    // --- input handlers, registered with TouchInput at set-up
    void TraceRune(eng::Touch drag);
    void FireMagicMissile(eng::Touch tap);

    void CheckSpellsCastable(float curMagic, float magicGained);
    // Tells the HUD again which slots can be cast: after a settings change, so the slots take the new palette.
    void RefreshSpellSlots();

    // --- per-frame tasks
    void CastSpell(UThread& ut);
    void FailSpell(UThread& ut);
    void ShakeCamera(UThread& task);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The book's spells; none while the book is missing.
    const std::vector<std::shared_ptr<Spell>>& BookSpells() const;
    void ResetInactivity();
    void BeginTrace(eng::Vec3 p);
    void ExtendTrace(eng::Vec3 p);
    void FinishTrace(eng::Vec3 p);
    void CompareNextSpell();
    void DecideTrace(const SpellMatch& decided);
    // Over a failed trace (no cast) the rune it came nearest to; over a cast without a clear lead, the rune cast.
    void ShowGhost(const SpellMatch* cast);
    void MoveMissiles();
    void UpdateInactivity();
    void ShowPotionSlot(int slot);
    void DrinkFromBelt(int slot, bool force);
    bool TargetAlive() const;
    static bool Lists(const std::vector<Element>& list, Element element);
    static void Play(const eng::Ref<eng::AudioSource>& source);

    bool isPaused_ = false;
    bool shutDown_ = false;
    bool deathConfirmed_ = false;
};

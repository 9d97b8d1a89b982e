// The player in the dungeon: health and magic, resistances and buffs, the spell book and potion belt of the run,
// the current room's target, and the finger (drags trace runes, taps fire missiles). One per dungeon scene.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
#include "engine/Texture2D.h"
#include "game/catalogue/Element.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionBuff.h"
#include "game/catalogue/SpellBook.h"
#include "game/combat/Entity.h"
#include "game/combat/SpellMatch.h"
#include "game/combat/StrokeMatcher.h"
#include "game/combat/TraceGrid.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"

class MagicMissile;

class PlayerWizard : public Singleton<PlayerWizard> {
public:
    static constexpr int tracePixelLimit = 16;
    static constexpr int tracePixelLimitSqr = 256;
    static constexpr int32_t kCompareIdle = 999;      // no trace has been matched yet
    static constexpr int32_t kCompareDecided = 1000;  // the last trace has been decided
    static constexpr float kMinTraceDiagonal = 0.02f;
    static constexpr float kSimplifyTolerance = 0.0018f;
    static constexpr float kInactiveHelpTime = 5.0f;
    static constexpr int kBeltSlots = 3;
    static constexpr int kSpellSlots = 4;

    // --- scene, camera and target
    eng::Ref<eng::Camera> cam;
    eng::Ref<eng::Camera> camShaker;  // the active camera whose noise amplitude shakes the view
    TaskRef camShakeThread;
    eng::Transform* trans = nullptr;  // own transform, remembered at set-up
    eng::Ref<Entity> spawnedEvent;
    std::vector<eng::Ref<::MagicMissile>> activeMissiles;  // in launch order

    // --- trace grid and matching
    std::shared_ptr<eng::Texture2D> traceTexture;
    std::array<float, 4> traceBounds{};  // largest x, smallest x, largest y, smallest y (world)
    int32_t curSpellCompare = kCompareIdle;
    SpellMatch bestSpellMatch;
    float inactiveTimer = 0;
    // How a finished trace is scored: cell by cell on the 16 x 16 grid, or as a stroke against the rune's
    // templates. The matching, the thresholds' role, ties and the cast are the same for both.
    enum class Recognizer { Grid, Strokes };
    Recognizer recognizer = Recognizer::Grid;
    std::optional<StrokeMatcher::Shape> traceShape;  // the last finished trace as a stroke; none without one
    bool traceTimedOut = false;                      // the last trace was ended by castTimeLimit, not by the finger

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

    // --- magic missiles
    eng::ObjRef mmTemplate;
    eng::ObjRef mmTapTemplate;
    eng::ObjRef mmHitTemplate;
    float mmDamage = 1;
    float mmMagicRate = 0.2f;
    int32_t mmMaxInPlay = 15;
    float mmAmplitude = 1;
    float mmFlightTime = 1;
    float mmSpawnDistance = 0.5f;
    float mmSpawnDeadzone = 0.2f;
    std::array<float, 4> mmSpawnRadiusTDLR{0.3f, -0.3f, -0.3f, 0.3f};

    // --- casting
    TaskRef comboCastThread;
    std::shared_ptr<Spell> castingSpell;

    // --- the trace being drawn
    std::array<eng::Color, tracePixelLimitSqr> traceTextureData{};  // cell (c, r) is c + 16 r
    bool canCast = true;
    bool castInProgress = false;
    float castTimer = 0;
    float castTimeLimit = 2;
    eng::ObjRef traceDebugImage;

    // --- the trace on screen
    eng::Ref<eng::LineRenderer> traceLine;
    eng::Ref<eng::LineRenderer> traceLine2;
    eng::Ref<eng::ParticleSystem> tracePSEffect;
    eng::Ref<eng::ParticleSystem> castSuccessEffect;
    std::array<std::shared_ptr<eng::Material>, 5> elementColours;  // Arcane..Wind
    std::shared_ptr<eng::Material> failCastColour;

    float comboCastTimeLimit = 1;
    float failSpellDelay = 0.5f;

    // --- camera shake and death
    eng::Ref<eng::Animator> camAnim;
    float camShakeDuration = 0.3f;
    float camShakeTimer = 0;
    float camShakeAmplitude = 0.5f;
    float camDamageFilterStr = 0.39f;
    bool Shutdown = false;

    eng::Ref<eng::AudioSource> sfxOnDeath;
    eng::Ref<eng::AudioSource> sfxLowMana;
    eng::Ref<eng::AudioSource> sfxSpellReady;
    eng::Ref<eng::AudioSource> sfxSpellFail;
    eng::Ref<eng::AudioSource> sfxSpellSuccess;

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
    void ShutDown();
    bool isPaused() const { return isPaused_; }

    // --- input handlers, registered with TouchInput at set-up
    void TraceRune(eng::Touch drag);
    void MagicMissile(eng::Touch tap);

    // --- recognition
    // The trace's score against the rune when it exceeds matchPercent, else -1. A missing rune never matches.
    static float CheckSpellCast(const eng::Texture2D& trace, const eng::Texture2D* spellRune, float matchPercent);
    static float CheckSpellCast(const TraceGrid& trace, const TraceGrid& spellRune, float matchPercent);
    // The last finished trace's score against the spell by the chosen recognizer, or -1 below its threshold.
    float CheckSpellCast(const Spell& spell) const;
    static const char* RecognizerName(Recognizer r) { return r == Recognizer::Strokes ? "strokes" : "grid"; }
    // Marks the plus-shaped stamps of one segment in grid coordinates; a segment of no length marks nothing.
    static void StampSegment(std::array<eng::Color, tracePixelLimitSqr>& cells, eng::Vec2 a, eng::Vec2 b);
    // Stretches simplified world points to the square 1..15 per axis and stamps every segment between them.
    static void RasteriseTrace(const std::vector<eng::Vec3>& points, const std::array<float, 4>& bounds,
                               std::array<eng::Color, tracePixelLimitSqr>& cells);
    void CheckSpellsCastable(float curMagic, float magicGained);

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
    void WidenBounds(eng::Vec3 p);
    void CompareNextSpell();
    void DecideTrace();
    void MoveMissiles();
    void UpdateInactivity();
    void ShowPotionSlot(int slot);
    void DrinkFromBelt(int slot, bool force);
    bool TargetAlive() const;
    static bool Lists(const std::vector<Element>& list, Element element);
    static void Play(const eng::Ref<eng::AudioSource>& source);

    bool isPaused_ = false;
    bool deathConfirmed_ = false;
};

// The combat screen of the dungeon: player health and magic, the enemy's bar and name, spell and potion slots,
// the tracing guide, idle help, skip control and effect timers. It only shows; it decides nothing. Its tasks follow
// the scene's HudPlayer, and its skip control asks the scene's RoomSkipper: it knows no battle or run class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/Element.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"

class Spell;
class Potion;

class HUD : public Singleton<HUD> {
public:
    // The health fill drains from the top inside its frame; its marker rides the fill's top edge.
    eng::Ref<eng::Image> playerHealthBar;
    eng::Ref<eng::Image> playerHealthBarEnd;
    eng::Ref<eng::ParticleSystem> playerHealthPSLoop;
    eng::Ref<eng::ParticleSystem> playerHealthPSBurst;
    eng::Ref<eng::MeshRenderer> playerMagicBar;  // its material carries "_FillAmount" and "_Tint"
    eng::Ref<eng::Image> playerMagicCrystal;
    eng::Color lowManaColor{1.0f, 0.15f, 0.15f, 1.0f};
    float lowManaFlashTime = 1.0f;
    eng::Ref<eng::Image> enemyHealthBar;
    eng::Ref<eng::Image> enemyHealthBarWhite;
    float enemyHealthMoveTime = 2.0f;
    float enemyHealthWhiteDecayRate = 0.1f;
    eng::Ref<eng::Text> enemyName;
    eng::Ref<eng::Image> enemyNamePlate;
    float enemyNameDisplayTime = 5.0f;
    eng::Ref<eng::Image> damageFilter;
    eng::ObjRef enemyHealthBarHolder;
    eng::ObjRef skipButtonHolder;
    eng::Ref<eng::Image> traceGuide;
    int32_t activeGuide = -1;
    std::array<eng::Ref<eng::Image>, 4> spellImageSlots;
    // The ring behind each spell slot: lit in the element's colour when the spell can be cast, dark otherwise.
    std::array<eng::Ref<eng::Image>, 4> spellSlotFrames;
    eng::Color unreadyFrameColour{0.35f, 0.32f, 0.4f, 0.6f};
    std::array<eng::Ref<eng::Text>, 4> spellTextSlots;
    std::array<eng::Ref<eng::Image>, 3> potionImageSlots;
    std::array<eng::Ref<eng::Text>, 3> potionTextSlots;
    eng::Ref<eng::Text> inactiveText;
    eng::Ref<eng::Image> inactiveBacking;  // fades in with the help text it lies under
    float inactiveBackingAlpha = 0.72f;
    // Why the last trace cast nothing, shown for traceFeedbackTime and then faded out.
    enum class TraceFailure { TooShort, TooSlow, LowMagic, NoRune };
    eng::Ref<eng::Text> traceFeedback;
    float traceFeedbackTime = 1.5f;
    std::array<std::string, 4> traceFailureTexts{"Too short: draw the whole rune", "Too slow: draw the rune faster",
                                                 "Not enough magic", "No rune recognised"};
    TaskRef traceFeedbackUT;
    // The rune a failed or unclear trace came nearest to, shown by its ghost.
    eng::Ref<eng::Text> runeGhostCaption;
    eng::ObjRef potionTimerTemplate;  // template object carrying a PotionTimer
    eng::ObjRef potionTimerParent;    // effect timers are placed under its transform
    std::vector<eng::ObjRef> PotionTimers;
    TaskRef enemyNameUT;
    TaskRef enemyHealthUT;
    TaskRef manaFlashUT;
    eng::Color manaColor = eng::Color::White();
    eng::Color crystalColour = eng::Color::White();  // the crystal image's own colour, back after a flash
    float enemyHealthWhiteTimer = 0;
    float runeGlowIntensity = 5.0f;
    eng::Color defaultRuneColour = eng::Color::White();
    std::array<eng::Color, 6> elementColours{};

    void UpdatePlayerHealth(float percent);
    void DisableHealthBar();
    void UpdatePlayerMagic(float percent);
    void SetSpellAvailable(int slot, Element element, bool available);
    // The element the slot's spell is of, for its shape mark (shown with the colour-safe palette).
    void SetSpellElement(int slot, Element element);
    void FlashPlayerMagic();
    void UpdateEnemyHealth(float percent);
    void DisplayEnemyName(const std::string& name);
    void UpdateDamageFilter(float percent);
    void SetPotionSlot(int slot, const eng::Sprite* image, const std::string& text);
    void SetSpellSlot(int slot, const eng::Sprite* image, const std::string& text);
    void ToggleGuide(int spellSlot);
    void ToggleGuide(bool forceOnOff);
    void ToggleInactiveHelp(bool enable);
    void ShowTraceFailure(TraceFailure reason);
    void EnableHUD(bool enable);
    void SetRoomSkippable(bool skip);
    void SkipDungeonRoom();
    void ShutDown();
    int32_t AddPotionTimer(const Potion& potion);
    eng::GameObject* AddSpellTimer(const Spell& spell);

    // Reads the colours the scene content set up and gives each spell slot its own material. Runs once, at the
    // latest before the first frame; a builder that wires the fields calls it as soon as they are set.
    void Initialise();

    void Start() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    eng::GameObject* AddTimer(const eng::Sprite* icon);
    // Puts back the colours the low-magic flash animates and ends its task.
    void EndManaFlash();
    // The HUD's timed displays, each run by its task while the HUD lives.
    void FlashMana(UThread& task);
    void DrainEnemyHealth(UThread& task);
    void FadeEnemyName(UThread& task);
    void FadeTraceFeedback(UThread& task);
    void FadeInInactiveHelp(UThread& task);
    bool m_Initialised = false;
};

// The tower's player panel: name, crystals (the count rolls to a new value with a flash), stamina and alterna,
// the rename panel with its text entry, and the navigation buttons shown once the profile is initialised.
// While the rename panel is open the tower navigation takes no touches: it binds the two hooks below.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"

class UThread;

class GameUIManager : public Singleton<GameUIManager> {
public:
    static constexpr float kRenameCloseTime = 0.25f;
    static constexpr float kCrystalRollTime = 0.6f;
    static constexpr int kNameLimit = 16;

    eng::ObjRef NavigationButtons;
    eng::ObjRef OpenCloseButton;
    eng::Ref<eng::InputField> PlayerNameInput;
    eng::Ref<eng::Text> PlayerName;
    eng::Ref<eng::Text> CrystalCountText;
    eng::Ref<eng::Animator> CrystalAnimator;
    eng::ObjRef RenamePanel;
    eng::Ref<eng::Text> StaminaCount;
    eng::Ref<eng::Text> AlternaCount;
    // The player screen's name and counts, while it is open.
    eng::Ref<eng::Text> CardName;
    eng::Ref<eng::Text> CardDetails;
    // The player card's tiles, in this order: crystals, stamina, alterna, map fragments, dungeons opened. A card
    // with tiles says what the stamina means beneath them; one without lists every count in CardDetails.
    enum CardStat { kCardCrystals, kCardStamina, kCardAlterna, kCardFragments, kCardDungeons, kCardStatCount };
    std::array<eng::Ref<eng::Text>, kCardStatCount> CardStats;
    eng::Color crystalColour = eng::Color::White();
    eng::Color crystalGainColour{0.55f, 1.0f, 0.55f, 1};
    eng::Color crystalLossColour{1.0f, 0.45f, 0.4f, 1};

    // The tower navigation's RemoveMessages and AddMessages: it stops taking touches while the player types.
    // They may run as the menus go with their scene, so they hold the navigation weakly.
    std::function<void()> RemoveNavigationMessages;
    std::function<void()> AddNavigationMessages;
    // Opens one of the tower's screens by name ("player", "inventory"); the tower scene binds it.
    std::function<void(const std::string& screen)> OpenScreen;

    // The cloud's new-values notification; the changed keys are not read.
    void UpdateFromCloud(const std::vector<std::string>& args = {});
    void FinalizeName();
    // Shows the rename panel with the name in its field, focused, and pauses the tower navigation.
    void OpenRename();
    void CloseRename(UThread& task);
    void ActivateUI();
    // The crystal display's gain and loss animations; the count itself changes in the profile.
    void PlayCrystalGain();
    void PlayCrystalLoss();

    // Whether the rename panel is up (the player is typing a name).
    bool Typing() const;
    // The crystal count as the counter shows it this frame.
    int shownCrystals() const { return shownCrystals_; }

    // The stamina as the map's rules read it: runs that may start before an advertisement is due.
    static std::string StaminaLine(int stamina);
    static const char* const kStaminaDropNotice;

    void Start() override;
    void Update() override;  // tells the stamina's timed drop to 0 once the dialog is free
    void OnDestroy() override;

private:
    void ShowCounts();
    void AnimateCrystals(const char* trigger, eng::Color flash);
    void RollCrystals(UThread& task);

    TaskRef m_RenameTask;
    TaskRef m_CrystalTask;
    int shownCrystals_ = 0;
    int rollFrom_ = 0;
    eng::Color flash_ = eng::Color::White();
    bool countsShown_ = false;
    bool navigationPaused_ = false;
};

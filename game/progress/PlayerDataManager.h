// The player's profile: name, crystals, stamina, map fragments, unlocked stages, alterna, endless unlocks,
// the dungeon chosen for the next run and the advertisement timer. Every change is written at once into its
// cloud variable; most operations then save. The load decides between a new game and an existing one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/EndlessModeUnlock.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/SpellData.h"
#include "game/progress/ProfileHooks.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"
#include "services/StoreReviewService.h"

struct TutorialDefinition;

class PlayerDataManager : public Singleton<PlayerDataManager> {
public:
    int32_t DungeonSetCount = 0;  // scene data: the length of the endless-unlock list
    std::string PlayerName = "WizardApprentice";
    int32_t CrystalCount = 250;
    int32_t StaminaCount = 10;  // may fall below 0
    int32_t MaxStaminaCount = 10;
    int32_t MapFragments = 0;
    int32_t UnlockedStages = 0;
    int32_t IngredientAlternative = 0;
    float AdTimer = 0;  // play time since the last reset; never loaded
    float AdDisplayTime = 500;
    std::optional<EndlessModeUnlock> EndlessModeUnlocks;
    bool IsInitialized = false;
    bool EndlessMode = false;
    bool AdTimerDone = false;
    // The timer's drop of the stamina to 0 is still to be told to the player (the tower's menus tell it).
    bool adTimerNoticeDue = false;
    std::shared_ptr<DungeonSet> SelectedDungeonSet;
    std::vector<std::shared_ptr<SpellData>> InitialSpells;
    std::vector<std::shared_ptr<PotionDataScriptable>> InitialItems;
    const TutorialDefinition* m_StartingTutorial = nullptr;
    eng::ObjRef m_ReviewMessage;  // the tower menus' panel; none outside the tower

    // The classes the profile reaches without owning them; see ProfileHooks.
    ProfileHooks hooks;
    // Makes the store's review client when a review is asked for; the local stand-in unless replaced.
    std::function<std::shared_ptr<svc::StoreReviewService>()> reviewClientFactory;

    void Start() override;
    void Update() override;  // the advertisement timer
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void AddCrystals(int Amount);
    void RemoveCrystals(int Amount);
    // Sets the stamina to Amount; it does not add.
    void AddStamina(int Amount);
    void RemoveStamina(int Amount);
    void ResetAdTimer();
    void AddMapFragment(int Amount);
    void ClearMapFragment();
    void UnlockNextStage();
    void AddAltIngredient(int Amount);
    void RemoveAltIngredient(int Amount);
    void UpdatePlayerName(const std::string& newName);
    void UpdateEndlessUnlock(int index, bool Unlock);
    // The load; the changed keys are ignored.
    void UpdateFromCloud(const std::vector<std::string>& stuff);

    void VerifyReview();
    void BeginReview();
    void CancelReview();

    bool reviewRequestRunning() const { return static_cast<bool>(m_ReviewTask); }
    // The player accepted and the store was asked, in this session.
    bool ReviewRequested() const { return m_ReviewManager != nullptr; }

private:
    void NewGame();
    void GrantStartingKit();
    void StoreEndlessUnlocks();
    void StartReviewRequest();
    void StartReviewClosing();
    void HideNavigationForReview(UThread& task);
    void CloseReviewWhenDue(UThread& task);
    void FollowReview(UThread& task);
    void ActivateNavigation();

    std::shared_ptr<svc::StoreReviewService> m_ReviewManager;
    std::optional<svc::ReviewInfo> m_ReviewInfo;
    TaskRef m_ReviewTask;
    TaskRef m_ReviewClosing;
    // The store's two steps, followed by the review task: asking for the flow, then launching it.
    std::shared_ptr<const svc::ReviewOperation> reviewRequest_;
    std::shared_ptr<const svc::ReviewOperation> reviewLaunch_;
};

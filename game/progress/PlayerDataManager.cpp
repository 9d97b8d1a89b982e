#include "game/progress/PlayerDataManager.h"

#include <algorithm>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Saturating.h"
#include "engine/World.h"
#include "game/catalogue/StoredForms.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/SpellManager.h"
#include "game/progress/StartupLoader.h"
#include "game/runtime/OwnerGuard.h"
#include "services/CloudSaveService.h"

namespace {

// Compared with the closing task's timeLive: the review panel stays up until the task has lived
// this long.
constexpr float kReviewCloseDelay = 0.25f;

// The endless list holds one entry per dungeon set; a count past the content's bound would only fill memory.
size_t EndlessLength(int32_t dungeonSetCount) {
    return static_cast<size_t>(std::clamp(dungeonSetCount, 0, contentlimits::kMaxDungeonSets));
}

EndlessModeUnlock AllLocked(int32_t count) { return EndlessModeUnlock{std::vector<bool>(EndlessLength(count), false)}; }

}  // namespace

void PlayerDataManager::Start() {
    // A factory set before Start is kept. The default captures the world, not this manager.
    if (!reviewClientFactory) {
        eng::World* w = &world();
        reviewClientFactory = [w] { return std::make_shared<svc::LocalStoreReview>(*w); };
    }
    auto load = RunAfterDelegate::Bind<&PlayerDataManager::UpdateFromCloud>(this);
    if (svc::CloudSaveService* service = CloudVariables::Service()) service->AddNewValuesHandler(load);
    // The same load can be called by both sources. A repeat is harmless to a new game, because the
    // first run has set GameInitialized and the second takes the existing-game path.
    if (StartupLoader* loader = StartupLoader::Instance()) loader->RunAfter.push_back(load);
}

void PlayerDataManager::Update() {
    AdTimer += world().time.deltaTime;
    if (AdTimer >= AdDisplayTime && !AdTimerDone) {
        StaminaCount = 0;
        AdTimerDone = true;
        adTimerNoticeDue = true;
        CloudVariables::SetStamina(0);
        CloudVariables::Save();
    }
}

// Saving here also stores what AddCrystals, RemoveCrystals, ClearMapFragment and UpdatePlayerName wrote.
void PlayerDataManager::OnApplicationFocus(bool /*focused*/) { CloudVariables::Save(); }
void PlayerDataManager::OnApplicationQuit() { CloudVariables::Save(); }
void PlayerDataManager::OnDestroy() { CloudVariables::Save(); }

// ---------------------------------------------------------------- operations

void PlayerDataManager::AddCrystals(int Amount) {
    CrystalCount = eng::SaturatingAdd<int32_t>(CrystalCount, Amount);
    CloudVariables::SetCrystalCurrency(CrystalCount);
}

void PlayerDataManager::RemoveCrystals(int Amount) {
    CrystalCount = eng::SaturatingSub<int32_t>(CrystalCount, Amount);
    CloudVariables::SetCrystalCurrency(CrystalCount);
}

void PlayerDataManager::AddStamina(int Amount) {
    StaminaCount = Amount;
    CloudVariables::SetStamina(StaminaCount);
    CloudVariables::Save();
}

void PlayerDataManager::RemoveStamina(int Amount) {
    StaminaCount = eng::SaturatingSub<int32_t>(StaminaCount, Amount);
    CloudVariables::SetStamina(StaminaCount);
    CloudVariables::SetAdTimer(AdTimer);
    CloudVariables::Save();
}

void PlayerDataManager::ResetAdTimer() {
    StaminaCount = 2;
    AdTimer = 0;
    AdTimerDone = false;
    adTimerNoticeDue = false;
    CloudVariables::SetStamina(2);
    CloudVariables::SetAdTimer(0);
    CloudVariables::Save();
}

void PlayerDataManager::AddMapFragment(int Amount) {
    MapFragments = eng::SaturatingAdd<int32_t>(MapFragments, Amount);
    CloudVariables::SetMapFragment(MapFragments);
    CloudVariables::Save();
}

void PlayerDataManager::ClearMapFragment() {
    MapFragments = 0;
    CloudVariables::SetMapFragment(0);
}

void PlayerDataManager::UnlockNextStage() {
    UnlockedStages = eng::SaturatingAdd<int32_t>(UnlockedStages, 1);
    CloudVariables::SetUnlockedStages(UnlockedStages);
    CloudVariables::Save();
}

void PlayerDataManager::AddAltIngredient(int Amount) {
    IngredientAlternative = eng::SaturatingAdd<int32_t>(IngredientAlternative, Amount);
    CloudVariables::SetAlternaCount(IngredientAlternative);
    CloudVariables::Save();
}

void PlayerDataManager::RemoveAltIngredient(int Amount) {
    IngredientAlternative = eng::SaturatingSub<int32_t>(IngredientAlternative, Amount);
    CloudVariables::SetAlternaCount(IngredientAlternative);
    CloudVariables::Save();
}

void PlayerDataManager::UpdatePlayerName(const std::string& newName) {
    // The welcome answered with the name the game already has is no rename: a new device's default name, written
    // as new, would win over the name the player gave on another device once the two meet.
    if (newName != PlayerName) {
        PlayerName = newName;
        CloudVariables::SetPlayerName(newName);
    }
    // The new-game tutorial waits on this rename before it goes on.
    if (hooks.InsideTutorial && hooks.NextTutorialStage && hooks.InsideTutorial()) hooks.NextTutorialStage();
}

void PlayerDataManager::UpdateEndlessUnlock(int index, bool Unlock) {
    if (!EndlessModeUnlocks || EndlessModeUnlocks->UnlockedStages.empty())
        EndlessModeUnlocks = AllLocked(DungeonSetCount);
    auto& stages = EndlessModeUnlocks->UnlockedStages;
    if (index < 0 || index >= contentlimits::kMaxDungeonSets) {
        eng::LogWarning("profile: endless unlock for stage " + std::to_string(index) + " ignored: stages run 0.." +
                        std::to_string(contentlimits::kMaxDungeonSets - 1));
    } else {
        if (static_cast<size_t>(index) >= stages.size()) {
            // A stage past the list still keeps its unlock; the stages between stay locked.
            eng::LogWarning("profile: endless unlock for stage " + std::to_string(index) + " beyond the " +
                            std::to_string(stages.size()) + " known; list extended");
            stages.resize(static_cast<size_t>(index) + 1, false);
        }
        stages[static_cast<size_t>(index)] = Unlock;
    }
    StoreEndlessUnlocks();
    CloudVariables::Save();
}

// EndlessModeUnlocks must hold a value here; both callers fill it first.
void PlayerDataManager::StoreEndlessUnlocks() {
    CloudVariables::SetDungeonsUnlocked(EncodeEndlessModeUnlock(*EndlessModeUnlocks));
}

void PlayerDataManager::ActivateNavigation() {
    if (hooks.HasNavigation()) hooks.SetNavigationPoints(true);
}

// ---------------------------------------------------------------- load

void PlayerDataManager::UpdateFromCloud(const std::vector<std::string>& /*stuff*/) {
    PlayerName = CloudVariables::PlayerName();
    CrystalCount = CloudVariables::CrystalCurrency();
    StaminaCount = CloudVariables::Stamina();
    MapFragments = CloudVariables::MapFragment();
    IngredientAlternative = CloudVariables::AlternaCount();
    UnlockedStages = CloudVariables::UnlockedStages();

    std::optional<EndlessModeUnlock> decoded;
    std::string why = "empty";
    const std::string stored = CloudVariables::DungeonsUnlocked();
    if (!stored.empty()) decoded = DecodeEndlessModeUnlock(stored, &why);

    bool existingGame = CloudVariables::GameInitialized();
    if (!existingGame && CloudVariables::HoldsProgress()) {
        // The flag alone went missing (a damaged save, a row lost on the way): a new game here would write the
        // starting kit over the player's spells and inventory.
        eng::LogWarning(
            "profile: \"GameInitialized\" is not set, yet the save holds progress; it is loaded as "
            "the existing game and nothing stored is replaced");
        GrantStartingKit();
        CloudVariables::SetGameInitialized(true);
        CloudVariables::Save();
        existingGame = true;
    }
    if (existingGame) {
        bool restate = false;
        if (decoded) {
            EndlessModeUnlocks = std::move(decoded);
        } else if (EndlessModeUnlocks) {
            // The unlocks in play are whole: a value from elsewhere that does not read must not stay in the save.
            eng::LogWarning("profile: stored \"DungeonsUnlocked\" does not read (" + why +
                            "); kept the current endless unlocks and stored them again");
            restate = true;
        } else if (!stored.empty()) {
            // The player's own save is damaged: the stages that still read are kept, the save as it was is copied
            // aside first.
            Salvaged<EndlessModeUnlock> salvage = SalvageEndlessModeUnlock(stored);
            if (svc::CloudSaveService* service = CloudVariables::Service())
                service->KeepDamagedCopy("the saved endless unlocks do not read (" + why + "); " +
                                         (salvage.kept ? std::to_string(salvage.kept) + " of their stages are kept"
                                                       : "none of their stages could be kept"));
            EndlessModeUnlocks = std::move(salvage.record);
            restate = true;
        } else {
            eng::LogWarning("profile: stored \"DungeonsUnlocked\" does not read (" + why +
                            "); every endless mode starts locked");
            EndlessModeUnlocks = AllLocked(DungeonSetCount);
        }
        auto& stages = EndlessModeUnlocks->UnlockedStages;
        if (EndlessLength(DungeonSetCount) >= stages.size()) stages.resize(EndlessLength(DungeonSetCount), false);
        if (restate) {
            StoreEndlessUnlocks();
            CloudVariables::Save();
        }
        IsInitialized = true;
        ActivateNavigation();
    } else {
        NewGame();
    }

    if (hooks.RefreshMenus) hooks.RefreshMenus();
    if (hooks.LoadingScreenWaiting && hooks.LoadingDone && hooks.LoadingScreenWaiting()) {
        std::function<void(UThread&)> lift = hooks.LoadingDone;
        UThread::StartThread([lift](UThread& task) { lift(task); }, "Loading Screen");
    }
    IsInitialized = true;
}

void PlayerDataManager::NewGame() {
    if (m_StartingTutorial && hooks.ShowTutorial) {
        hooks.ShowTutorial(*m_StartingTutorial, IfOwnerLives(this, &PlayerDataManager::ActivateNavigation));
    } else {
        // No tutorial to wait for: the tower's spots would otherwise stay hidden and the player could go nowhere.
        ActivateNavigation();
    }
    PlayerName = "Apprentice";
    {
        // Offline, this device cannot know of a game in the cloud: its starting kit must not win over one.
        std::optional<svc::CloudSaveService::StartingRecords> starting;
        if (svc::CloudSaveService* service = CloudVariables::Service()) starting.emplace(*service);
        GrantStartingKit();
        EndlessModeUnlocks = AllLocked(DungeonSetCount);
        StoreEndlessUnlocks();
        CloudVariables::SetGameInitialized(true);
    }
    CloudVariables::Save();
}

// The starting spells and potions, each only where no stored record was read. The other managers' loads may
// come after this one in the after-load list, so they run here first: nothing is written before the stored
// records have been read.
void PlayerDataManager::GrantStartingKit() {
    // Spells and inventory are judged separately, so a stored record in one does not keep the
    // other from getting its starting entries. Either manager may be absent; that is logged only
    // if there was something to grant.
    SpellManager* spells = SpellManager::Instance();
    InventoryManager* inventory = InventoryManager::Instance();
    if (spells) spells->UpdateFromCloud({});
    if (inventory) inventory->UpdateFromCloud({});
    if (!spells) {
        if (!InitialSpells.empty()) eng::LogError("profile: no spell collection; the starting spells are not granted");
    } else if (!spells->readStoredRecord()) {
        for (const auto& entry : InitialSpells)
            if (entry && entry->spell) spells->UnlockSpell(entry->spell);
    }
    if (!inventory) {
        // The flag is meaningful only because the inventory's load ran a few steps above. Each
        // potion added below stores the whole inventory, so asking too early could write over a
        // stored record.
        if (!InitialItems.empty()) eng::LogError("profile: no inventory; the starting potions are not granted");
    } else if (!inventory->readStoredRecord()) {
        for (const auto& entry : InitialItems)
            if (entry && entry->potion) inventory->AddItemToInventory(entry->potion, 0);
    }
}

// ---------------------------------------------------------------- review

void PlayerDataManager::VerifyReview() {
    if (MapFragments < 1 || CloudVariables::ReviewAsked()) return;
    // The panel is the tower menus'; where there is none nobody is asked, and the one chance must not be spent.
    eng::GameObject* panel = m_ReviewMessage.get();
    if (!panel) return;
    panel->SetActive(true);
    CloudVariables::SetReviewAsked(true);
    CloudVariables::Save();
    UThread::StartThread(WhileOwnerLives(this, &PlayerDataManager::HideNavigationForReview), "default");
}

void PlayerDataManager::HideNavigationForReview(UThread& task) {
    if (!hooks.HasNavigation()) return;
    hooks.SetNavigationPoints(false);
    task.End();
}

// The panel stays up for a moment after an answer: a second tap then is the same answer, not a second request.
void PlayerDataManager::BeginReview() {
    if (m_ReviewClosing.Running()) return;
    StartReviewRequest();
    StartReviewClosing();
}

void PlayerDataManager::CancelReview() {
    if (m_ReviewClosing.Running()) return;
    StartReviewClosing();
}

void PlayerDataManager::StartReviewClosing() {
    m_ReviewClosing = UThread::StartThread(WhileOwnerLives(this, &PlayerDataManager::CloseReviewWhenDue), "default");
}

void PlayerDataManager::CloseReviewWhenDue(UThread& task) {
    if (task.timeLive() < kReviewCloseDelay) return;
    if (eng::GameObject* panel = m_ReviewMessage.get()) panel->SetActive(false);
    ActivateNavigation();
    task.End();
}

// Each waiting step resumes on a later frame, once the store's operation has completed.
void PlayerDataManager::StartReviewRequest() {
    m_ReviewManager = reviewClientFactory ? reviewClientFactory() : nullptr;
    if (!m_ReviewManager) {
        eng::LogWarning("profile: no store review client");
        return;
    }
    reviewRequest_ = m_ReviewManager->RequestReviewFlow();
    reviewLaunch_.reset();
    m_ReviewTask = UThread::StartThread(WhileOwnerLives(this, &PlayerDataManager::FollowReview), "Review Request");
}

void PlayerDataManager::FollowReview(UThread& task) {
    if (!m_ReviewManager || !reviewRequest_) return task.End();
    if (!reviewLaunch_) {
        if (!reviewRequest_->isDone) return;
        if (reviewRequest_->error || !reviewRequest_->info) {
            eng::LogInfo("profile: store review request failed: " + reviewRequest_->error.value_or("no information"));
            return task.End();
        }
        m_ReviewInfo = reviewRequest_->info;
        reviewLaunch_ = m_ReviewManager->LaunchReviewFlow(*m_ReviewInfo);
        return;
    }
    if (!reviewLaunch_->isDone) return;
    // Whether the store showed its dialog is the store's business; the game goes on either way.
    m_ReviewInfo.reset();
    task.End();
}

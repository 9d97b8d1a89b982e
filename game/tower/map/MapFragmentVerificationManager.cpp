/*
 * Checks once per start whether the next dungeon can be unlocked, and if so spends the fragments,
 * advances the profile and shows the panel. Start runs the check directly unless the profile
 * exists but is not yet initialized; then pending_ makes Update wait for it. ClosePanel hides the
 * panel later, through a thread that runs WaitAndClose.
 */
#include "game/tower/map/MapFragmentVerificationManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/catalogue/DungeonSet.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/UThread.h"
#include "game/ui/PanelGhost.h"
#include "services/AnalyticsService.h"

void MapFragmentVerificationManager::Start() {
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    if (profile && !profile->IsInitialized)
        pending_ = true;
    else
        ShowLevelUnlock();
}

void MapFragmentVerificationManager::Update() {
    if (!pending_) return;
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    if (profile && !profile->IsInitialized) return;
    // Cleared before the check, so it runs once whatever its outcome.
    pending_ = false;
    ShowLevelUnlock();
}

void MapFragmentVerificationManager::ShowLevelUnlock() {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile) return;
    const int stages = profile->UnlockedStages;
    // An entry after the current stage must exist: with 4 levels, stages 0 to 2 pass and 3
    // returns. The size is cast before the subtraction, so an empty list gives -1 instead of
    // wrapping round.
    if (stages < 0 || stages >= static_cast<int>(m_Levels.size()) - 1) return;
    const std::shared_ptr<DungeonSet>& next = m_Levels[static_cast<size_t>(stages) + 1];
    if (!next || profile->MapFragments < next->MagFragmentCost) return;
    if (eng::GameObject* panel = m_VerificationObject.get()) panel->SetActive(true);
    if (eng::Text* text = m_VerificationText.get()) text->text = kUnlockText;
    profile->ClearMapFragment();
    profile->UnlockNextStage();
    SendZoneUnlock(world(), profile->UnlockedStages);
}

void MapFragmentVerificationManager::ClosePanel() {
    UThread::StartThread(WhileOwnerLives(this, &MapFragmentVerificationManager::WaitAndClose), "default");
}

void MapFragmentVerificationManager::WaitAndClose(UThread& thread) {
    // The thread comes back here until End is called, which happens even if there is no panel to
    // hide.
    if (thread.timeLive() < kCloseDelay) return;
    if (eng::GameObject* panel = m_VerificationObject.get()) {
        PanelGhost::Leave(*panel);
        panel->SetActive(false);
    }
    thread.End();
}

void MapFragmentVerificationManager::SendZoneUnlock(const eng::World& world, int unlockedStages) {
    svc::AnalyticsService::Record("ZoneUnlock", {{"Zone_ID", unlockedStages},
                                                 {"Play_Time", static_cast<float>(world.time.realtimeSinceStartup)}});
}

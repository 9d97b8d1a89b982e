/*
 * Keeps the tower's name, counts and rename panel in step with the player profile. UpdateFromCloud
 * is the common refresh, reached from the cloud service, the profile's hook and this class's own
 * actions, and it ends in ShowCounts. The crystal figure on screen is held apart from the
 * profile's count so that a task can roll it; the rename panel likewise closes through a task, and
 * a flag keeps the navigation's pause and resume paired.
 */
#include "game/ui/GameUIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/runtime/UThread.h"
#include "game/ui/ConfirmationMessage.h"
#include "game/ui/PanelGhost.h"
#include "services/CloudSaveService.h"

namespace {

using NewValues = eng::Delegate<void(const std::vector<std::string>&)>;

// Leading and trailing blanks of a typed name.
std::string Trimmed(const std::string& s) {
    // For two blanks, "ab" and one blank, first is 2 and the last kept index is 3, so the length
    // is 3 - 2 + 1 = 2. An all-blank name gives an empty string.
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

void GameUIManager::Start() {
    if (svc::CloudSaveService* service = CloudVariables::Service())
        service->AddNewValuesHandler(NewValues::Bind<&GameUIManager::UpdateFromCloud>(this));
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) {
        // The hook is stored in the profile, so it is wrapped to do nothing once these menus have
        // gone.
        profile->hooks.RefreshMenus = IfOwnerLives(this, [](GameUIManager& menus) { menus.UpdateFromCloud(); });
    }
    if (eng::InputField* field = PlayerNameInput.get()) {
        field->characterLimit = kNameLimit;
        field->onSubmit = IfOwnerLives(this, [](GameUIManager& menus, const std::string&) { menus.FinalizeName(); });
    }
    // Fills the panel straight away instead of waiting for the first notification.
    UpdateFromCloud();
}

const char* const GameUIManager::kStaminaDropNotice =
    "You have been playing for a while, so your stamina is now 0: the next run begins with a short "
    "advertisement, and after it your stamina is 2 again.";

std::string GameUIManager::StaminaLine(int stamina) {
    // Negative stamina reads as 0. Above that, 1 gives "1 run" and 2 gives "2 runs".
    if (stamina <= 0) return "Stamina: 0, the next run begins with an advertisement";
    return "Stamina: " + std::to_string(stamina) + (stamina == 1 ? " run" : " runs") + " before an advertisement";
}

void GameUIManager::Update() {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile || !profile->adTimerNoticeDue) return;
    ConfirmationMessage* dialog = ConfirmationMessage::Instance();
    // The notice stays due until the dialog is free, so it never replaces a question the player
    // has yet to answer.
    if (!dialog || dialog->Showing()) return;
    // Cleared as the notice is shown, otherwise it would come back each time the player dismissed
    // it.
    profile->adTimerNoticeDue = false;
    dialog->Ask(kStaminaDropNotice, ConfirmationType::Warning);
    ShowCounts();
}

void GameUIManager::OnDestroy() {
    // The delegate is built from the same method and object as in Start, so that it names the
    // handler added there.
    if (svc::CloudSaveService* service = svc::CloudSaveService::Current())
        service->RemoveNewValuesHandler(NewValues::Bind<&GameUIManager::UpdateFromCloud>(this));
    // Leaving the scene while typing must not leave the navigation deaf.
    if (navigationPaused_ && AddNavigationMessages) AddNavigationMessages();
}

void GameUIManager::UpdateFromCloud(const std::vector<std::string>& /*args*/) {
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!profile) return;
    // A refresh can arrive while the player types; a focused field is left alone so the typing is
    // not overwritten.
    if (eng::InputField* field = PlayerNameInput.get(); field && !field->isFocused())
        field->SetTextWithoutNotify(profile->PlayerName);
    if (eng::Text* name = PlayerName.get()) name->text = profile->PlayerName;
    // A change the counter has not seen rolls there; the first reading shows at once.
    if (!countsShown_ || !m_CrystalTask.Running()) shownCrystals_ = profile->CrystalCount;
    countsShown_ = true;
    ShowCounts();
    // The navigation stays as it was until the profile is initialised; later refreshes merely
    // repeat the activation.
    if (profile->IsInitialized) ActivateUI();
}

void GameUIManager::ShowCounts() {
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    if (eng::Text* crystals = CrystalCountText.get()) crystals->text = std::to_string(shownCrystals_);
    if (!profile) return;
    // No upper bound: the stored maximum is read by no rule, so it is not shown.
    if (eng::Text* stamina = StaminaCount.get()) stamina->text = std::to_string(std::max(profile->StaminaCount, 0));
    if (eng::Text* alterna = AlternaCount.get()) alterna->text = std::to_string(profile->IngredientAlternative);
    if (eng::Text* name = CardName.get()) name->text = profile->PlayerName;
    // The first tile alone decides which layout the card has; the others are still checked one by
    // one below.
    if (CardStats[kCardCrystals].get()) {
        // The order must match the CardStat enum, because the loop pairs values and tiles by
        // index. The dungeon figure is one more than UnlockedStages, so a stored 0 shows as 1.
        const int values[kCardStatCount] = {shownCrystals_, std::max(profile->StaminaCount, 0),
                                            profile->IngredientAlternative, profile->MapFragments,
                                            profile->UnlockedStages + 1};
        for (size_t i = 0; i < CardStats.size(); ++i)
            if (eng::Text* stat = CardStats[i].get()) stat->text = std::to_string(values[i]);
        if (eng::Text* details = CardDetails.get()) details->text = StaminaLine(profile->StaminaCount);
    } else if (eng::Text* details = CardDetails.get()) {
        details->text = "Crystals: " + std::to_string(shownCrystals_) + "\n" + StaminaLine(profile->StaminaCount) +
                        "\nAlterna: " + std::to_string(profile->IngredientAlternative) +
                        "\nMap fragments: " + std::to_string(profile->MapFragments) +
                        "\nDungeons opened: " + std::to_string(profile->UnlockedStages + 1);
    }
}

void GameUIManager::ActivateUI() {
    if (eng::GameObject* buttons = NavigationButtons.get()) buttons->SetActive(true);
    if (eng::GameObject* toggle = OpenCloseButton.get()) toggle->SetActive(true);
}

bool GameUIManager::Typing() const {
    const eng::GameObject* panel = RenamePanel.get();
    return panel && panel->activeSelf();
}

void GameUIManager::OpenRename() {
    // Reopening during the closing delay must stop that task, or it would hide the panel again
    // under the player.
    m_RenameTask.End();
    if (eng::GameObject* panel = RenamePanel.get()) panel->SetActive(true);
    if (eng::InputField* field = PlayerNameInput.get()) {
        if (const PlayerDataManager* profile = PlayerDataManager::Instance())
            field->SetTextWithoutNotify(profile->PlayerName);
        field->ActivateInputField();
    }
    // If the navigation is already paused, as when reopening before the close finished, it is not
    // paused twice.
    if (!navigationPaused_ && RemoveNavigationMessages) RemoveNavigationMessages();
    navigationPaused_ = true;
}

void GameUIManager::FinalizeName() {
    if (m_RenameTask.Running()) return;  // a second press while the panel closes changes nothing
    PlayerDataManager* profile = PlayerDataManager::Instance();
    eng::InputField* field = PlayerNameInput.get();
    // A missing field gives an empty name, which is then handled like a blank one.
    std::string name = field ? Trimmed(field->text()) : "";
    // A blank name would leave the apprentice nameless in every line that greets them: the old one stays.
    if (name.empty() && profile) name = profile->PlayerName;
    // Focus is released before the refresh at the end, which skips a focused field; this way the
    // field takes the stored, trimmed name.
    if (field) field->DeactivateInputField();
    if (profile) profile->UpdatePlayerName(name);
    CloudVariables::Save();
    // The panel stays up for a short moment, and while this task runs the guard at the top turns
    // away repeated submits.
    m_RenameTask = UThread::StartThread(WhileOwnerLives(this, &GameUIManager::CloseRename), "default");
    UpdateFromCloud();
}

void GameUIManager::CloseRename(UThread& task) {
    // The task calls this repeatedly; nothing happens until a quarter of a second has passed.
    if (task.timeLive() < kRenameCloseTime) return;
    if (eng::GameObject* panel = RenamePanel.get()) {
        PanelGhost::Leave(*panel);
        panel->SetActive(false);
    }
    if (navigationPaused_ && AddNavigationMessages) AddNavigationMessages();
    navigationPaused_ = false;
    task.End();
}

void GameUIManager::PlayCrystalGain() { AnimateCrystals("AddCrystals", crystalGainColour); }
void GameUIManager::PlayCrystalLoss() { AnimateCrystals("RemoveCrystals", crystalLossColour); }

void GameUIManager::AnimateCrystals(const char* trigger, eng::Color flash) {
    if (eng::Animator* animator = CrystalAnimator.get()) animator->SetTrigger(trigger);
    // Starts from the figure on screen, so a change during a roll carries on from there without a
    // jump.
    rollFrom_ = shownCrystals_;
    flash_ = flash;
    m_CrystalTask.End();
    // The task must be running before UpdateFromCloud below: with no roll in progress, that
    // refresh sets the shown count straight to the profile's and the roll would be lost.
    m_CrystalTask = UThread::StartThread(WhileOwnerLives(this, &GameUIManager::RollCrystals), "Crystal Count");
    UpdateFromCloud();
}

// The count runs from the old value to the new one while the counter swells and flashes, then settles.
void GameUIManager::RollCrystals(UThread& task) {
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    // Read afresh on each pass, so a count that changes mid-roll is still met at the end. Without
    // a profile the figure stays where it is.
    const int target = profile ? profile->CrystalCount : shownCrystals_;
    const float t = std::clamp(task.timeLive() / kCrystalRollTime, 0.0f, 1.0f);
    eng::Text* counter = CrystalCountText.get();
    if (t >= 1.0f) {
        // The last pass writes the exact target, plain colour and normal size, leaving no trace of
        // the flash.
        shownCrystals_ = target;
        if (counter) {
            counter->color = crystalColour;
            counter->gameObject().transform().localScale = {1, 1, 1};
        }
        ShowCounts();
        return task.End();
    }
    // From 100 to 150, 0.3 s into the 0.6 s roll, t is 0.5 and the counter shows 125. A loss works
    // the same way with a negative difference.
    shownCrystals_ = rollFrom_ + static_cast<int>(std::lround(static_cast<float>(target - rollFrom_) * t));
    if (counter) {
        // Half a sine wave: 0 at both ends and 1 in the middle, where the counter has the full
        // flash colour and is 1.25 times its size.
        const float pulse = std::sin(t * 3.14159265f);
        counter->color = eng::Color::LerpUnclamped(crystalColour, flash_, pulse);
        const float s = 1.0f + 0.25f * pulse;
        counter->gameObject().transform().localScale = {s, s, 1};
    }
    ShowCounts();
}

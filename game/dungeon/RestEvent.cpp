/*
 * Runs the rest room as a chain of tasks and button answers. Start hides the exit, rolls the
 * healing share and starts WaitTillHealing, which heals once and then either starts the wait for
 * the advertisement question or, offline, gives the way out back at once. The question is answered
 * through ShowAd, which ends in RewardAd or NoAd, or through NoAd directly; both answers bring
 * back the exit and the move-on button. HealOnce and ShowHealing work as a pair through the two
 * percentage fields: the first changes the player's health, the second only animates the bar
 * between the stored values.
 */
#include "game/dungeon/RestEvent.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/AdManager.h"
#include "game/dungeon/DungeonManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/ui/WidgetParts.h"
#include "game/ui/hud/HUD.h"
#include "services/NetworkReachability.h"

namespace {

using widgets::SetShown;

// Searches depth first, the root itself included. An object with the right name but no Button
// gives null for its branch, and the search goes on with the siblings of that branch.
eng::Button* NamedButton(eng::GameObject& root, const std::string& name) {
    if (root.name() == name) return root.GetComponent<eng::Button>();
    for (eng::Transform* child : root.transform().children())
        if (eng::Button* b = NamedButton(child->gameObject(), name)) return b;
    return nullptr;
}

// A maximum of zero gives an empty bar instead of a division by zero.
float HealthShare(const PlayerWizard& player) { return player.maxHealth > 0 ? player.health / player.maxHealth : 0; }

}  // namespace

void RestEvent::Awake() {
    const std::pair<const char*, void (RestEvent::*)()> controls[] = {
        {"AcceptAd", &RestEvent::ShowAd}, {"DeclineAd", &RestEvent::NoAd}, {"MoveOnButton", &RestEvent::MoveOn}};
    // A control that is not found under this object is skipped, and the others are still wired.
    for (const auto& control : controls)
        if (eng::Button* button = NamedButton(gameObject(), control.first))
            button->onClick.AddListener(IfOwnerLives(this, control.second));
}

void RestEvent::Start() {
    if (DungeonManager* run = DungeonManager::Instance()) {
        run->HideExitButton();
        // The rest is taken out under the open night sky: the dungeon's walls would stand in front of it. The
        // room is the run's to remove with the event, so it is only hidden here.
        if (eng::GameObject* room = run->SpawnedDungeonRoom.get()) room->SetActive(false);
    }
    PlayerWizard* player = PlayerWizard::Instance();
    // Kept from before the heal, because ShowHealing later starts the bar's movement here.
    m_StartingHealthPercentage = player ? HealthShare(*player) : 0;
    UpdatePlayerHealth(m_StartingHealthPercentage);
    if (eng::ParticleSystem* effect = m_HealthBarEffect.get()) effect->Play();
    // The run controller puts the dungeon's own sky back when the room is left.
    if (!NewSkybox.empty()) world().renderSettings.skybox.name = NewSkybox;
    if (HUD* hud = HUD::Instance()) hud->EnableHUD(false);
    // The roll has to come before the healing task, since HealOnce reads HealthBack.
    RollHealing();
    UThread::StartThread(WhileOwnerLives(this, &RestEvent::WaitTillHealing), "default");
    if (eng::Canvas* canvas = m_canvas.get()) canvas->SetEnabled(true);
}

void RestEvent::RollHealing() {
    HealthBack = world().random.Range(MinHealing, MaxHealing);
    // The moon's place is the roll's share of MaxHealing: a roll of 0.25 with a maximum of 0.5
    // gives 0.5, half way between the markers. A maximum of zero leaves it at the first marker.
    const float k = MaxHealing > 0 ? eng::Clamp01(HealthBack / MaxHealing) : 0.0f;
    eng::RectTransform* from = MinHealingPos.get();
    eng::RectTransform* to = MaxHealingPos.get();
    eng::RectTransform* moon = DarkMoon.get();
    // HealthBack is already set at this point, so a room without the markers or the moon still
    // heals.
    if (!from || !to || !moon) return;
    const eng::Vec3 a = from->transform().position(), b = to->transform().position();
    moon->transform().SetPosition(a + (b - a) * k);
    // The widget layout places by anchored position; the markers share the moon's parent.
    moon->anchoredPosition = from->anchoredPosition + (to->anchoredPosition - from->anchoredPosition) * k;
}

void RestEvent::UpdatePlayerHealth(float percent) {
    eng::Image* fill = m_HealthFill.get();
    if (!fill) return;
    fill->SetFillAmount(percent);
    auto* rect = fill->gameObject().GetComponent<eng::RectTransform>();
    if (!rect) return;
    // The pivot runs against the fill: a quarter full bar has its pivot at 0.75, a full one at 0.
    rect->pivot.y = 1.0f - percent;
    const eng::Vec2 at = rect->anchoredPosition;
    if (eng::RectTransform* end = m_HealthBarEnd.get()) {
        end->transform().localPosition = {at.x, at.y, 0};
        end->anchoredPosition = at;
    }
}

void RestEvent::HealOnce() {
    PlayerWizard* player = PlayerWizard::Instance();
    if (!player) return;
    // HealthBack is a share of the maximum, not of the missing health: 0.3 with a maximum of 200
    // asks for 60.
    player->Heal(player->maxHealth * HealthBack);
    // Read back from the player after the heal, so the bar ends at the health the player really
    // has.
    m_AfterHealPercentage = HealthShare(*player);
    SetShown(GreaterHealParticle, true);
}

void RestEvent::WaitTillHealing(UThread& task) {
    // Without a run controller the task ends before any healing.
    if (!DungeonManager::Exists()) {
        task.End();
        return;
    }
    if (task.timeLive() < m_WaitBeforeAd) return;
    // Must come before ShowHealing starts, which moves the bar towards the percentage stored here.
    HealOnce();
    if (svc::NetworkReachability::InternetReachable())
        UThread::StartThread(WhileOwnerLives(this, &RestEvent::WaitTillAd), "Wait To Show Ad");
    else
        OfflineAnswer();
    UThread::StartThread(WhileOwnerLives(this, &RestEvent::ShowHealing), "HealingVisual");
    task.End();
}

// Offline no question will come, so no answer would ever bring the way out back: it returns with the heal.
void RestEvent::OfflineAnswer() {
    SetShown(MoveOnButton, true);
    if (DungeonManager* run = DungeonManager::Instance()) run->ShowExitButton();
}

void RestEvent::WaitTillAd(UThread& task) {
    // The time counts from this task's own start, after the heal, so with a wait of 2 seconds the
    // question appears about 4 seconds into the room.
    if (task.timeLive() < m_WaitBeforeAd) return;
    SetShown(AdQuestionPanel, true);
    task.End();
}

void RestEvent::ShowHealing(UThread& task) {
    PlayerWizard* player = PlayerWizard::Instance();
    if (!player) {
        task.End();
        return;
    }
    const float t = task.timeLive();
    // A showing time of zero never enters this branch, so the division below cannot be by zero.
    if (t < m_ShowHealingTime) {
        UpdatePlayerHealth(eng::Lerp(m_StartingHealthPercentage, m_AfterHealPercentage, t / m_ShowHealingTime));
        return;
    }
    // The last animated step falls short of the target, so the exact value is set once at the end.
    UpdatePlayerHealth(m_AfterHealPercentage);
    // The next heal's animation, after a rewarded advertisement, starts from here.
    m_StartingHealthPercentage = HealthShare(*player);
    SetShown(GreaterHealParticle, false);
    task.End();
}

void RestEvent::ShowAd() {
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        // No advertising in this scene at all answers as a service that never started.
        NoAd();
        return;
    }
    // Both outcomes are registered before the show is asked for, so an answer that comes at once
    // still finds them.
    ads->AfterAdFinished.push_back(IfOwnerLives(this, &RestEvent::RewardAd));
    ads->AfterAdFailed.push_back(IfOwnerLives(this, &RestEvent::NoAd));
    ads->ShowRewardedAd();
}

// Whichever outcome arrives removes both callbacks, so a later advertisement does not answer this
// question again. The lists are emptied whole, with whatever else was in them.
void RestEvent::ClearAdCallbacks() {
    if (AdManager* ads = AdManager::Instance()) {
        ads->AfterAdFailed = {};
        ads->AfterAdFinished = {};
    }
}

void RestEvent::RewardAd() {
    ClearAdCallbacks();
    // The question closes with its answer: left open, it would offer the same heal again.
    SetShown(AdQuestionPanel, false);
    // The second heal uses the same HealthBack as the first; nothing is rolled again.
    HealOnce();
    SetShown(MoveOnButton, true);
    if (DungeonManager* run = DungeonManager::Instance()) run->ShowExitButton();
    m_CurrentThread = UThread::StartThread(WhileOwnerLives(this, &RestEvent::ShowHealing), "HealingVisual");
}

void RestEvent::NoAd() {
    ClearAdCallbacks();
    SetShown(AdQuestionPanel, false);
    SetShown(MoveOnButton, true);
    if (DungeonManager* run = DungeonManager::Instance()) run->ShowExitButton();
}

void RestEvent::MoveOn() {
    // Only the task started by RewardAd is held in this field; the first heal's animation is not.
    m_CurrentThread.End();
    if (DungeonManager* run = DungeonManager::Instance()) run->SkipRoom();
}

void RestEvent::OnInstantiated(const eng::InstantiateMap& map) {
    Remap(MinHealingPos, map);
    Remap(MaxHealingPos, map);
    Remap(DarkMoon, map);
    Remap(m_canvas, map);
    Remap(AdQuestionPanel, map);
    Remap(MoveOnButton, map);
    Remap(GreaterHealParticle, map);
    Remap(m_HealthFill, map);
    Remap(m_HealthBarEnd, map);
    Remap(m_HealthBarEffect, map);
    // The copy starts without a task of its own, so its MoveOn cannot end one the template held.
    m_CurrentThread.Reset();
}

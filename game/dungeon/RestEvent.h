// The rest room's event: a share of the player's maximum health is rolled and shown as the moon's place, healed
// after a short wait and, online, offered a second time for watching a rewarded advertisement.
// The exit control stays hidden from the room's start until the player has answered (or, offline, until the heal).
#pragma once

#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"

class RestEvent : public eng::ComponentBase<RestEvent> {
public:
    float MinHealing = 0.15f;
    float MaxHealing = 0.5f;
    eng::Ref<eng::RectTransform> MinHealingPos;
    eng::Ref<eng::RectTransform> MaxHealingPos;
    eng::Ref<eng::RectTransform> DarkMoon;
    eng::Ref<eng::Canvas> m_canvas;
    float HealthBack = 0;
    eng::ObjRef AdQuestionPanel;
    eng::ObjRef MoveOnButton;
    eng::ObjRef GreaterHealParticle;
    std::string NewSkybox;  // the sky recipe of the rest room
    eng::Ref<eng::Image> m_HealthFill;
    eng::Ref<eng::RectTransform> m_HealthBarEnd;
    float m_WaitBeforeAd = 2;
    float m_ShowHealingTime = 1;
    float m_StartingHealthPercentage = 0;
    float m_AfterHealPercentage = 0;
    eng::Ref<eng::ParticleSystem> m_HealthBarEffect;
    TaskRef m_CurrentThread;

    void RollHealing();
    void UpdatePlayerHealth(float percent);
    void ShowAd();
    void RewardAd();
    void NoAd();
    void MoveOn();

    // Wires the room's controls on the live copy ("AcceptAd", "DeclineAd", "MoveOnButton"); the template's own
    // buttons would call the template.
    void Awake() override;
    void Start() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    void WaitTillHealing(UThread& task);
    void WaitTillAd(UThread& task);
    void ShowHealing(UThread& task);
    void HealOnce();
    void ClearAdCallbacks();
    void OfflineAnswer();
};

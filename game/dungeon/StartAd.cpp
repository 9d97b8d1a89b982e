/*
 * Requests an interstitial when the scene starts and makes sure a failure still lets the game go
 * on. Start handles an advertisement that is not ready, OnAdFinish one that fails later, and both
 * run the manager's failure callbacks.
 */
#include "game/dungeon/StartAd.h"

#include "engine/Log.h"
#include "game/dungeon/AdManager.h"

void StartAd::Start() {
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        eng::LogWarning("advertisement scene: there is no advertising manager to show the advertisement");
        return;
    }
    // Readiness is read before ShowAd, so the decision rests on the state the request met.
    svc::AdvertisingService* service = svc::AdvertisingService::Current();
    // Not initialised: the manager runs the failure callbacks itself.
    const bool cannotShow = service && service->IsInitialized() && !service->IsReady(AdManager::InterstitialID);
    if (service) {
        service_ = service;
        serviceSerial_ = service->serial();
        service->AddListener(this);
    }
    ads->ShowAd();
    if (cannotShow) {
        eng::LogInfo("advertisement scene: the interstitial is not ready; going on without it");
        RunFailureCallbacks();
    }
}

void StartAd::OnDestroy() {
    // Liveness is tested before the pointer is used, and the serial tells this service from a
    // later one at the same address.
    if (svc::AdvertisingService::IsAlive(service_) && service_->serial() == serviceSerial_)
        service_->RemoveListener(this);
    service_ = nullptr;
}

void StartAd::OnAdFinish(const std::string& placementId, svc::ShowResult result) {
    if (result != svc::ShowResult::Failed || placementId != AdManager::InterstitialID) return;
    eng::LogInfo("advertisement scene: the interstitial failed; going on without it");
    RunFailureCallbacks();
}

void StartAd::RunFailureCallbacks() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // Iterates over a copy, since a callback may replace the manager's list, as RestEvent's do.
    const AdManager::AfterAdList calls = ads->AfterAdFailed;
    for (const AdManager::AfterAdFunction& call : calls)
        if (call) call();
}

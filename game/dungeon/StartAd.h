// The advertisement scene's one component: as soon as it starts it asks the advertising manager for an
// interstitial. What follows (the run, or the failure) is up to the callbacks the map left with the manager.
// The scene has no control of its own, so an interstitial that cannot be shown, or whose show fails, runs the
// failure callbacks too: otherwise the player would wait on an empty scene for ever.
#pragma once

#include <string>

#include "engine/Component.h"
#include "services/AdvertisingService.h"

class StartAd : public eng::ComponentBase<StartAd>, public svc::AdvertisingListener {
public:
    void Start() override;
    void OnDestroy() override;

    void OnAdReady(const std::string&) override {}
    void OnAdError(const std::string&) override {}
    void OnAdStart(const std::string&) override {}
    void OnAdFinish(const std::string& placementId, svc::ShowResult result) override;

private:
    static void RunFailureCallbacks();

    svc::AdvertisingService* service_ = nullptr;
    uint64_t serviceSerial_ = 0;
};

// The game's one wrapper around the advertising service: it initialises the service, shows interstitial and
// rewarded advertisements, and turns the service's notifications into three callback lists (finished, skipped,
// failed). A finished or skipped advertisement sets the stamina to 2, an error to 1. It outlives scene loads:
// the map fills the lists in the tower and the callbacks run after the advertisement's scene has loaded, so a
// callback must not hold a screen that a scene load removes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/runtime/Singleton.h"
#include "services/AdvertisingService.h"

class AdManager : public Singleton<AdManager>, public svc::AdvertisingListener {
public:
    using AfterAdFunction = std::function<void()>;
    // Adding appends; invoking calls every entry in the order added; a list is cleared by assigning {}.
    using AfterAdList = std::vector<AfterAdFunction>;

    AfterAdList AfterAdFinished;       // an advertisement was watched to the end
    AfterAdList AfterAdSkipped;        // an advertisement was skipped
    AfterAdList AfterAdFailed;         // an advertisement was asked for while the service is not initialised
    static inline std::string GameID;  // a setting; the start scene fills it from the content
    static inline std::string InterstitialID = "Interstitial_Android";
    static inline std::string RewardedID = "Rewarded_Android";
    bool TestMode = true;
    bool test = false;     // for one frame: asks for a rewarded advertisement
    bool testtwo = false;  // for one frame: asks for an interstitial

    static constexpr const char* kRewardedNotReady = "Rewarded Video is not ready try again";

    bool isInitialized() const;
    void Initialize();
    void ShowAd();
    void ShowRewardedAd();

    void OnAdReady(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdStart(const std::string& placementId) override;
    void OnAdFinish(const std::string& placementId, svc::ShowResult result) override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void Invoke(const AfterAdList& list);
    void Listen();
    svc::AdvertisingService* ListenedTo() const;
    void SetStamina(int amount) const;

    svc::AdvertisingService* listenedTo_ = nullptr;
    uint64_t listenedSerial_ = 0;
};

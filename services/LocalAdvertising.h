// Our own advertising service: it shows house advertisements, a full-screen card for one of the game's products
// with a countdown that runs with the game's time. An interstitial can be skipped once `skipAfterSeconds` have
// passed; a rewarded one only closes after its countdown ends. The frontend draws the card; its controls are
// interface buttons ("AdSkip", "AdClose") that fingers and scripts press. Notifications go out at frame ends.
// Lifetime: made after its World and gone before it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "services/AdvertisingService.h"

namespace eng {
class Button;
class World;
}  // namespace eng

namespace svc {

struct HouseAd {
    std::string picture;  // a picture recipe's name
    std::string title;
    std::string line;
};

struct LocalAdSettings {
    std::string interstitialPlacement = "Interstitial_Android";
    std::string rewardedPlacement = "Rewarded_Android";
    bool placementsReady = true;       // false: both placements stay not ready after initialisation
    bool initializationFails = false;  // true: initialising reports an error and the service stays uninitialised
    float skipAfterSeconds = 5;
    float interstitialSeconds = 10;
    float rewardedSeconds = 15;
    std::vector<HouseAd> houseAds;  // shown in turn
};

// The advertisement on screen.
struct AdCard {
    std::string placementId;
    bool rewarded = false;
    HouseAd ad;
    float length = 0;  // seconds of the countdown
    float elapsed = 0;
    float skipAfter = 0;  // interstitials only

    float secondsLeft() const { return elapsed >= length ? 0.0f : length - elapsed; }
    bool ended() const { return elapsed >= length; }
    bool skippable() const { return !rewarded && !ended() && elapsed >= skipAfter; }
    // Seconds until the skip control appears (0 once it has, or for a rewarded card).
    float secondsUntilSkip() const { return rewarded || elapsed >= skipAfter ? 0.0f : skipAfter - elapsed; }
};

class LocalAdvertising : public AdvertisingService {
public:
    static constexpr const char* kCardObject = "Advertisement";
    static constexpr const char* kSkipButton = "AdSkip";
    static constexpr const char* kCloseButton = "AdClose";
    static constexpr int kSortingOrder = 30000;  // above every screen of the game

    LocalAdvertising(eng::World& world, LocalAdSettings settings);
    ~LocalAdvertising() override;

    // The most recently made local service still alive in `world`, or null: the frontend draws its card.
    static const LocalAdvertising* In(const eng::World& world);

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    // The card on screen, or null.
    const AdCard* card() const { return card_ ? &*card_ : nullptr; }
    // The card's controls, as their buttons do: skipping an interstitial once allowed; closing after the end.
    bool Skip();
    bool Close();
    const eng::Button* skipButton() const;
    const eng::Button* closeButton() const;

    LocalAdSettings& settings() { return settings_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int shows() const { return shows_; }

private:
    void BuildCardObject();
    void ShowControls();
    void Hide(ShowResult result);
    void EndOfFrame();

    eng::World& world_;
    uint64_t worldSerial_;
    LocalAdSettings settings_;
    int hook_ = 0;
    eng::ObjRef cardObject_;
    eng::Ref<eng::Button> skip_;
    eng::Ref<eng::Button> close_;
    std::optional<AdCard> card_;
    long long shownFrame_ = 0;
    bool initialized_ = false;
    bool initializing_ = false;
    std::string gameId_;
    bool testMode_ = false;
    int shows_ = 0;
    std::vector<std::function<void()>> pending_;  // notifications for the end of the frame
};

}  // namespace svc

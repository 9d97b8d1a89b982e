// The advertising settings of the content ("advertising" in settings.json): the game's identifier with the
// service, the placements, test mode, the network reachability, and what our own service shows and how. Values of
// the wrong form are logged and keep their defaults; house advertisements name shop products.
#pragma once

#include <string>

#include "services/LocalAdvertising.h"

class AdManager;
class ContentDatabase;

struct AdvertisingSettings {
    std::string GameID;
    std::string InterstitialID = "Interstitial_Android";
    std::string RewardedID = "Rewarded_Android";
    bool TestMode = true;
    bool NetworkReachable = true;
    std::string SceneSky;  // the advertisement scene's sky (a picture), empty for the plain backdrop
    svc::LocalAdSettings local;

    static AdvertisingSettings Read(const ContentDatabase& content);
    // The manager's identifiers and test mode, and the device's reachability setting.
    void ApplyTo(AdManager& manager) const;
};

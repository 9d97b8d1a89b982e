/*
 * Fills an AdvertisingSettings from the content's "advertising" section and later hands part of it
 * to the ad manager. Read starts from the struct's defaults and lets the reader overwrite a field
 * only when its key is present and has the right form. The house advertisements are then matched
 * against the shop's products. ApplyTo is a separate step, so settings can be read without
 * touching the manager.
 */
#include "game/scenes/AdvertisingSettings.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/dungeon/AdManager.h"
#include "services/NetworkReachability.h"

namespace {

class AdvertisingReader {
public:
    // A section that is missing or is not an object becomes null here. Find then answers null for
    // any key and the defaults stand, without a warning.
    explicit AdvertisingReader(const eng::Json* section)
        : section_(section && section->is_object() ? section : nullptr) {}

    // Null means that the key is absent. A key written as null is still found, so it fails the
    // reader's form check and is reported.
    const eng::Json* Find(const char* key) const {
        if (!section_) return nullptr;
        auto it = section_->find(key);
        return it == section_->end() ? nullptr : &*it;
    }
    void Read(const char* key, std::string& value) const {
        if (const eng::Json* j = Find(key)) {
            if (j->is_string())
                value = j->get<std::string>();
            else
                Warn(key, "a text");
        }
    }
    void Read(const char* key, bool& value) const {
        if (const eng::Json* j = Find(key)) {
            if (j->is_boolean())
                value = j->get<bool>();
            else
                Warn(key, "true or false");
        }
    }
    // Lengths of time: a negative or absurd length would leave a card that never ends or never shows.
    void ReadSeconds(const char* key, float& value) const {
        if (const eng::Json* j = Find(key)) {
            // The form is checked first because taking a double from a text would fail. Both ends
            // are allowed: 0 and 600 are taken, while 600.5 or -1 keeps the default.
            if (j->is_number() && j->get<double>() >= 0 && j->get<double>() <= 600)
                value = j->get<float>();
            else
                Warn(key, "a number of seconds from 0 to 600");
        }
    }
    static void Warn(const std::string& key, const char* what) {
        eng::LogWarning("settings.json: advertising." + key + " must be " + what + "; the default is kept");
    }

private:
    const eng::Json* section_;
};

// Keeps the list's order and repeats. A bad entry costs only itself; a list of the wrong form
// gives no advertisements.
std::vector<svc::HouseAd> HouseAds(const AdvertisingReader& reader, const ContentDatabase& content) {
    std::vector<svc::HouseAd> ads;
    const eng::Json* list = reader.Find("HouseAds");
    if (!list) return ads;
    if (!list->is_array()) {
        AdvertisingReader::Warn("HouseAds", "a list of {\"Product\", \"Line\"}");
        return ads;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const eng::Json& entry = (*list)[i];
        const std::string where = "HouseAds[" + std::to_string(i) + "]";
        if (!entry.is_object() || !entry.contains("Product") || !entry["Product"].is_string()) {
            AdvertisingReader::Warn(where, "an entry with a \"Product\" text");
            continue;
        }
        const std::string id = entry["Product"].get<std::string>();
        const ProductDefinition* product = content.Product(id);
        if (!product) {
            eng::LogWarning("settings.json: advertising." + where + " names no shop product \"" + id +
                            "\"; it is left out");
            continue;
        }
        svc::HouseAd ad{product->StorePicture, product->StoreTitle, ""};
        // The line is optional: when it is absent or not a text, it stays empty and nothing is
        // logged.
        if (entry.contains("Line") && entry["Line"].is_string()) ad.line = entry["Line"].get<std::string>();
        ads.push_back(std::move(ad));
    }
    return ads;
}

}  // namespace

AdvertisingSettings AdvertisingSettings::Read(const ContentDatabase& content) {
    AdvertisingSettings s;
    const AdvertisingReader r(content.Settings("advertising"));
    r.Read("GameId", s.GameID);
    r.Read("Interstitial", s.InterstitialID);
    r.Read("Rewarded", s.RewardedID);
    r.Read("TestMode", s.TestMode);
    r.Read("NetworkReachable", s.NetworkReachable);
    r.Read("SceneSky", s.SceneSky);
    // Copied after the identifiers are read; any earlier and the local service would answer to the
    // default placements while the manager asked for the content's.
    s.local.interstitialPlacement = s.InterstitialID;
    s.local.rewardedPlacement = s.RewardedID;
    r.Read("PlacementsReady", s.local.placementsReady);
    r.Read("InitializationFails", s.local.initializationFails);
    r.ReadSeconds("SkipAfterSeconds", s.local.skipAfterSeconds);
    r.ReadSeconds("InterstitialSeconds", s.local.interstitialSeconds);
    r.ReadSeconds("RewardedSeconds", s.local.rewardedSeconds);
    s.local.houseAds = HouseAds(r, content);
    return s;
}

// The identifiers are static and so shared by any manager, while test mode belongs to the one
// given. The local service's settings and the sky are not passed on here.
void AdvertisingSettings::ApplyTo(AdManager& manager) const {
    AdManager::GameID = GameID;
    AdManager::InterstitialID = InterstitialID;
    AdManager::RewardedID = RewardedID;
    manager.TestMode = TestMode;
    svc::NetworkReachability::SetSetting(NetworkReachable);
}

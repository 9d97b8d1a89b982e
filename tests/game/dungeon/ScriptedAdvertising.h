// Test support: an advertising service the test drives by hand. It records what it is asked and sends the
// notifications the test tells it to.
#pragma once

#include <string>
#include <vector>

#include "services/AdvertisingService.h"

namespace dungeontest {

class ScriptedAdvertising : public svc::AdvertisingService {
public:
    void Initialize(const std::string& gameId, bool testMode) override {
        initializations.push_back(gameId + (testMode ? " test" : " live"));
    }
    bool IsInitialized() const override { return initialized; }
    bool IsReady(const std::string& placementId) const override {
        for (const std::string& p : ready)
            if (p == placementId) return true;
        return false;
    }
    void Show(const std::string& placementId) override { shown.push_back(placementId); }

    void Finish(const std::string& placementId, svc::ShowResult result) { NotifyFinish(placementId, result); }
    void Error(const std::string& message) { NotifyError(message); }

    bool initialized = false;
    std::vector<std::string> ready;
    std::vector<std::string> initializations;
    std::vector<std::string> shown;
};

}  // namespace dungeontest

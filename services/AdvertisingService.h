// The advertising service: initialise it with the game's identifier, ask whether a placement is ready, show it.
// Every notification (ready, error, start, finish with its result) reaches the listeners on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace svc {

enum class ShowResult { Failed, Skipped, Finished };

const char* ShowResultName(ShowResult result);

class AdvertisingListener {
public:
    virtual ~AdvertisingListener() = default;
    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStart(const std::string& placementId) = 0;
    virtual void OnAdFinish(const std::string& placementId, ShowResult result) = 0;
};

class AdvertisingService {
public:
    virtual ~AdvertisingService();
    AdvertisingService(const AdvertisingService&) = delete;
    AdvertisingService& operator=(const AdvertisingService&) = delete;

    // The most recently made service still alive, or null: game code finds the service here.
    static AdvertisingService* Current();
    // Whether `service` is still alive (listeners ask before they unsubscribe).
    static bool IsAlive(const AdvertisingService* service);
    // Unique per service made in this process: a new service at an old one's address is never mistaken for it.
    uint64_t serial() const { return serial_; }

    // A listener must be removed before it goes; adding one twice keeps one entry.
    void AddListener(AdvertisingListener* listener);
    void RemoveListener(AdvertisingListener* listener);

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;

protected:
    AdvertisingService();
    // Tell every listener; a listener removed by an earlier one is not called.
    void NotifyReady(const std::string& placementId);
    void NotifyError(const std::string& message);
    void NotifyStart(const std::string& placementId);
    void NotifyFinish(const std::string& placementId, ShowResult result);

private:
    template <class Call>
    void Notify(const Call& call);
    std::vector<AdvertisingListener*> listeners_;
    uint64_t serial_;
};

}  // namespace svc

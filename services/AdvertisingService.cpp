/*
 * Keeps the list of living services and, inside each service, the listeners it tells. The
 * constructor and destructor keep the list in creation order, so the newest living service is the
 * current one even when services end in another order. A derived service calls the Notify methods,
 * which share one template that hands a single event to the listeners. Nothing here locks, so
 * calls belong on one thread.
 */
#include "services/AdvertisingService.h"

#include <algorithm>

namespace svc {

namespace {
// Built on first use, so a service made during static initialisation still finds the list.
std::vector<AdvertisingService*>& Services() {
    static std::vector<AdvertisingService*> services;
    return services;
}
}  // namespace

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    // Reached only by a value outside the enum, which counts as a failure.
    return "failed";
}

AdvertisingService::AdvertisingService() {
    static uint64_t made = 0;
    // The first serial is 1, so 0 never names a service.
    serial_ = ++made;
    Services().push_back(this);
}

AdvertisingService::~AdvertisingService() {
    auto& all = Services();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

AdvertisingService* AdvertisingService::Current() { return Services().empty() ? nullptr : Services().back(); }

bool AdvertisingService::IsAlive(const AdvertisingService* service) {
    const auto& all = Services();
    // Compares addresses without following the pointer, so the service asked about may already be
    // gone.
    return service && std::find(all.begin(), all.end(), service) != all.end();
}

void AdvertisingService::AddListener(AdvertisingListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AdvertisingService::RemoveListener(AdvertisingListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class Call>
void AdvertisingService::Notify(const Call& call) {
    // A listener may add or remove listeners (its screen goes) while it is told.
    const std::vector<AdvertisingListener*> snapshot = listeners_;
    // A listener added during the round is not in the copy and waits for the next event.
    for (AdvertisingListener* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
}

void AdvertisingService::NotifyReady(const std::string& placementId) {
    Notify([&](AdvertisingListener& l) { l.OnAdReady(placementId); });
}

void AdvertisingService::NotifyError(const std::string& message) {
    Notify([&](AdvertisingListener& l) { l.OnAdError(message); });
}

void AdvertisingService::NotifyStart(const std::string& placementId) {
    Notify([&](AdvertisingListener& l) { l.OnAdStart(placementId); });
}

void AdvertisingService::NotifyFinish(const std::string& placementId, ShowResult result) {
    Notify([&](AdvertisingListener& l) { l.OnAdFinish(placementId, result); });
}

}  // namespace svc

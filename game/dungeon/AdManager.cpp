/*
 * Passes advertisement requests to the current service and turns its answers into stamina and
 * callbacks. Listen runs at the start and on every update, so a replaced service is picked up
 * without a restart. The remembered service is used through ListenedTo, which yields null once
 * that service is gone.
 */
#include "game/dungeon/AdManager.h"

#include "engine/Log.h"
#include "game/progress/PlayerDataManager.h"
#include "services/NetworkReachability.h"

bool AdManager::isInitialized() const {
    const svc::AdvertisingService* service = svc::AdvertisingService::Current();
    return service && service->IsInitialized();
}

void AdManager::Initialize() {
    if (svc::AdvertisingService* service = svc::AdvertisingService::Current()) service->Initialize(GameID, TestMode);
}

void AdManager::ShowAd() {
    svc::AdvertisingService* service = svc::AdvertisingService::Current();
    // An absent or uninitialised service is answered at once through the failure list, before the
    // placement is looked at.
    if (!service || !service->IsInitialized()) {
        Invoke(AfterAdFailed);
        return;
    }
    if (service->IsReady(InterstitialID)) service->Show(InterstitialID);
}

void AdManager::ShowRewardedAd() {
    svc::AdvertisingService* service = svc::AdvertisingService::Current();
    if (!service || !service->IsInitialized()) {
        Invoke(AfterAdFailed);
        return;
    }
    if (service->IsReady(RewardedID))
        service->Show(RewardedID);
    else
        eng::LogInfo(kRewardedNotReady);
}

void AdManager::OnAdReady(const std::string&) {}

void AdManager::OnAdError(const std::string& message) {
    eng::LogInfo("advertising error: " + message);
    SetStamina(1);
}

void AdManager::OnAdStart(const std::string&) {}

// Stamina is paid before the callbacks run, so they see the new amount. A failed showing pays
// nothing and runs no list, yet both lists are still emptied; entries a callback adds to them
// while running are dropped too.
void AdManager::OnAdFinish(const std::string&, svc::ShowResult result) {
    switch (result) {
        case svc::ShowResult::Skipped:
            SetStamina(2);
            Invoke(AfterAdSkipped);
            break;
        case svc::ShowResult::Finished:
            SetStamina(2);
            Invoke(AfterAdFinished);
            break;
        case svc::ShowResult::Failed:
            break;
    }
    // Whoever asked for this advertisement has had its answer; the failure list belongs to the next request.
    AfterAdFinished = {};
    AfterAdSkipped = {};
}

void AdManager::Start() {
    // Registered before the service is initialised, so notifications sent during initialisation
    // reach this object.
    Listen();
    if (svc::NetworkReachability::InternetReachable()) Initialize();
}

void AdManager::Update() {
    Listen();
    if (test) {
        // Lowered before the request, so one raised flag makes one request.
        test = false;
        ShowRewardedAd();
    }
    if (testtwo) {
        testtwo = false;
        ShowAd();
    }
}

void AdManager::OnDestroy() {
    // The service holds a plain pointer to this listener and must not keep it past the object's
    // end.
    if (svc::AdvertisingService* old = ListenedTo()) old->RemoveListener(this);
    listenedTo_ = nullptr;
}

svc::AdvertisingService* AdManager::ListenedTo() const {
    // A new service may be built at the address of an old one, so the serial must match as well.
    // IsAlive comes first because reading the serial needs a living object.
    return svc::AdvertisingService::IsAlive(listenedTo_) && listenedTo_->serial() == listenedSerial_ ? listenedTo_
                                                                                                     : nullptr;
}

// A callback may change the lists (the rest room clears them from its own callback): the entries run from a copy.
void AdManager::Invoke(const AfterAdList& list) {
    const AfterAdList calls = list;
    for (const AfterAdFunction& call : calls)
        if (call) call();
}

// The service made last is the one asked; a service made after this manager started is listened to from then on.
void AdManager::Listen() {
    svc::AdvertisingService* service = svc::AdvertisingService::Current();
    svc::AdvertisingService* old = ListenedTo();
    // Already registered, so it is not added a second time. With no current service the code goes
    // on, leaves the old one and resets the remembered pointer and serial.
    if (service && service == old) return;
    if (old) old->RemoveListener(this);
    listenedTo_ = service;
    listenedSerial_ = service ? service->serial() : 0;
    if (service) service->AddListener(this);
}

void AdManager::SetStamina(int amount) const {
    if (PlayerDataManager* profile = PlayerDataManager::Instance()) profile->AddStamina(amount);
}

#include "game/dungeon/StartAd.h"

#include "engine/Log.h"
#include "game/dungeon/AdManager.h"

void StartAd::Start() {
    if (AdManager* ads = AdManager::Instance())
        ads->ShowAd();
    else
        eng::LogWarning("advertisement scene: there is no advertising manager to show the advertisement");
}

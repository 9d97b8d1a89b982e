/*
 * Builds the pools at Start and lends copies out without recording any loan: a copy stays in its
 * pool's list while in use and counts as idle whenever it is inactive in the hierarchy. Awake has
 * to run before Start, since MakeCopy yields nothing without UnusedObjectsParent. Returning an
 * object therefore only moves it back under that parent and deactivates it.
 */
#include "game/runtime/PoolManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

void PoolManager::Awake() {
    if (!UnusedObjectsParent) UnusedObjectsParent = world().CreateObject("UnusedObjectsParent", &gameObject());
}

void PoolManager::Start() {
    pools.clear();
    for (const PoolData& data : poolDatas) {
        auto [pool, added] = pools.try_emplace(data.PoolID);
        if (!added)
            eng::LogWarning("pool \"" + data.PoolID + "\" is defined more than once; its copies share one pool");
        if (!data.ObjectTemplate) eng::LogWarning("pool \"" + data.PoolID + "\" has no object template");
        // A SpawnCount of 300 makes 256 copies and one of -5 makes none; both are logged.
        const int count = std::clamp(data.SpawnCount, 0, kMaxSpawnCount);
        if (count != data.SpawnCount)
            eng::LogWarning("pool \"" + data.PoolID + "\": SpawnCount " + std::to_string(data.SpawnCount) +
                            " is outside 0.." + std::to_string(kMaxSpawnCount) + "; it makes " + std::to_string(count));
        for (int i = 0; i < count; ++i)
            if (eng::GameObject* copy = MakeCopy(data)) pool->second.push_back(copy);
    }
}

// Nothing marks the result as taken, so the caller must activate it before asking again, or the
// same object comes back.
eng::GameObject* PoolManager::GetInstance(std::string_view PoolID, bool createMoreIfEmpty) {
    auto pool = pools.find(PoolID);
    if (pool == pools.end()) return nullptr;
    for (const eng::ObjRef& ref : pool->second) {
        eng::GameObject* obj = ref.get();
        if (obj && !obj->destroyPending() && !obj->activeInHierarchy()) return obj;
    }
    if (!createMoreIfEmpty) return nullptr;
    eng::GameObject* last = nullptr;
    // Each definition sharing this PoolID adds a copy: with two of them, one request grows the
    // pool by two, returns the second and leaves the first idle.
    for (const PoolData& data : poolDatas) {
        if (data.PoolID != PoolID) continue;
        if (eng::GameObject* copy = MakeCopy(data)) {
            pool->second.push_back(copy);
            last = copy;
        }
    }
    return last;
}

void PoolManager::ReturnInstance(eng::GameObject* poolObject) {
    if (!poolObject) return;
    if (eng::GameObject* parent = UnusedObjectsParent.get()) poolObject->transform().SetParent(&parent->transform());
    poolObject->SetActive(false);
}

void PoolManager::OnInstantiated(const eng::InstantiateMap& map) {
    // A copied manager must use its own parent object and build its own staging holder, not share
    // the original's.
    if (eng::GameObject* parent = UnusedObjectsParent.get()) UnusedObjectsParent = map.Map(parent);
    m_Staging.Reset();
}

eng::GameObject* PoolManager::MakeCopy(const PoolData& data) {
    const eng::GameObject* original = data.ObjectTemplate.get();
    eng::GameObject* parent = UnusedObjectsParent.get();
    if (!original || !parent) return nullptr;
    // Copied under an inactive holder and deactivated before it joins the pool, a copy runs none of its
    // hooks until a taker first activates it: an effect must not start its showing while it is still idle.
    eng::GameObject* copy = world().Instantiate(*original, Staging());
    copy->SetActive(false);
    copy->transform().SetParent(&parent->transform(), false);
    return copy;
}

eng::GameObject* PoolManager::Staging() {
    if (eng::GameObject* staging = m_Staging.get()) return staging;
    eng::GameObject* staging = world().CreateObject("Pool Staging", &gameObject());
    staging->SetActive(false);
    m_Staging = staging;
    return staging;
}

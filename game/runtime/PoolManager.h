// Pools of prepared, inactive copies for objects that appear many times a second (missiles, flashes, hits).
// An object is idle while it is not active in the scene; the taker activates it and hands it back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "game/runtime/PoolData.h"
#include "game/runtime/Singleton.h"

class PoolManager : public Singleton<PoolManager> {
public:
    // Copies one pool makes up front at most: a larger SpawnCount is logged and clamped, never taken.
    static constexpr int32_t kMaxSpawnCount = 256;

    std::vector<PoolData> poolDatas;
    std::map<std::string, std::vector<eng::ObjRef>, std::less<>> pools;  // looked up by view: no text is built
    eng::ObjRef UnusedObjectsParent;  // created at Awake when the scene sets none

    // An idle object, inactive and still under UnusedObjectsParent, or nullptr.
    eng::GameObject* GetInstance(std::string_view PoolID, bool createMoreIfEmpty);
    void ReturnInstance(eng::GameObject* poolObject);

    void Awake() override;
    void Start() override;  // builds the pools
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    eng::GameObject* MakeCopy(const PoolData& data);
    eng::GameObject* Staging();
    eng::ObjRef m_Staging;  // inactive holder that copies are made under
};

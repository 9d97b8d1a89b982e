// One pool's definition: its identifier, how many copies to make up front and what they are copies of.
#pragma once

#include <string>

#include "engine/Ref.h"

struct PoolData {
    std::string PoolID;
    int SpawnCount = 0;
    eng::ObjRef ObjectTemplate;  // a template object (World::CreateTemplate)
};

// Test support: how many update tasks of a given name are still running in a world.
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/runtime/UThread.h"

namespace testsupport {

inline int LiveTasksNamed(const eng::World& world, const std::string& name) {
    std::vector<UThread*> tasks;
    world.FindAll<UThread>(tasks, true);
    int n = 0;
    for (UThread* t : tasks)
        if (t->gameObject().name() == "UThread + " + name && !t->ended()) ++n;
    return n;
}

}  // namespace testsupport

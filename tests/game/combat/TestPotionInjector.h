// A testing aid for the dungeon scene, seen only by the tests: gives the player a fixed potion belt, the
// catalogue's own potions, so potions can be tried without the tower. An empty entry empties its slot.
#pragma once

#include <array>
#include <memory>

#include "engine/Component.h"
#include "game/catalogue/PotionDataScriptable.h"

class TestPotionInjector : public eng::ComponentBase<TestPotionInjector> {
public:
    std::array<std::shared_ptr<PotionDataScriptable>, 3> startingPotions;

    // At the scene's start, once the player is there whatever the order the objects were made in.
    void Start() override;
};

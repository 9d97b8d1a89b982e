// A testing aid for the dungeon scene, seen only by the tests: replaces the player's spell book with the
// catalogue spells listed, in list order, so spells can be tried without the tower.
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "game/catalogue/SpellData.h"

class TestSpellInjector : public eng::ComponentBase<TestSpellInjector> {
public:
    std::vector<std::shared_ptr<SpellData>> startingSpells;

    // At the scene's start, once the player is there whatever the order the objects were made in.
    void Start() override;
};

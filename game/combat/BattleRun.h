// The run that holds a battle, as the battle's objects see it: what they ask of it (its dungeon set, its boss shard,
// the event of the room) and what they tell it (the boss is summoned, the player has fallen). The run controller
// answers; a battle set up without one (a test, a tool) finds none and skips the step. Deaths go to EntityListener.
#pragma once

#include <memory>

namespace eng {
class GameObject;
}
class DungeonSet;
class InventoryItem;

class BattleRun {
public:
    virtual ~BattleRun() = default;

    virtual const DungeonSet* RunDungeonSet() const = 0;
    virtual std::shared_ptr<InventoryItem> RunBossShard() const = 0;
    // The event placed in the current room, or null.
    virtual eng::GameObject* RoomEvent() const = 0;
    virtual void BossSummoned() = 0;
    virtual void PlayerFell() = 0;
};

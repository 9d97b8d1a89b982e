// Unlocks the next dungeon by itself when the tower starts and the player holds enough map fragments for it,
// whether or not the map is ever opened, and announces it. Every unlock spends all the fragments held.
#pragma once

#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "game/runtime/Singleton.h"

class DungeonSet;
class UThread;
namespace eng {
class Text;
class World;
}  // namespace eng

class MapFragmentVerificationManager : public Singleton<MapFragmentVerificationManager> {
public:
    static constexpr const char* kUnlockText = "Map Completed!!\nNew zone unlocked!!";
    static constexpr float kCloseDelay = 0.5f;

    std::vector<std::shared_ptr<DungeonSet>> m_Levels;  // entry i: the set whose StageLockLevel is i
    eng::ObjRef m_VerificationObject;
    eng::Ref<eng::Text> m_VerificationText;

    void ShowLevelUnlock();
    void ClosePanel();
    void WaitAndClose(UThread& thread);

    // The "ZoneUnlock" event: the zone now unlocked and the real seconds since the game started.
    static void SendZoneUnlock(const eng::World& world, int unlockedStages);

    // At the tower's start; on the game's first tower the save is read only after the tower has loaded, so the
    // check then waits for the profile to finish loading.
    void Start() override;
    void Update() override;

private:
    bool pending_ = false;
};

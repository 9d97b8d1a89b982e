// One dungeon of the map: unlocked (its name, pictures, boss keys, possible loot, play and endless play), next
// (locked, with the fragments held against its cost and, when enough are held, the unlock) or hidden ("???").
// Every enabling of the map rebuilds these from the profile and the inventory.
#pragma once

#include <memory>

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "game/runtime/Singleton.h"

class DungeonSet;
class UThread;
namespace eng {
class Animator;
class Image;
class Text;
}  // namespace eng

class MapButton : public eng::ComponentBase<MapButton> {
public:
    enum class State { Unlocked, Next, Hidden };
    static constexpr const char* kHidden = "???";
    // Followed by the set's DungeonID: the card's controls, named so tools and scripts can press them.
    static constexpr const char* kPlayPrefix = "Play_";
    static constexpr const char* kEndlessPrefix = "Endless_";
    static constexpr const char* kUnlockPrefix = "Unlock_";

    std::shared_ptr<DungeonSet> m_DungeonSet;
    eng::Ref<eng::Text> m_DungeonName;
    eng::Ref<eng::Text> m_DungeonDescription;
    eng::Ref<eng::Image> m_DungeonIcon;
    eng::Ref<eng::Text> m_BossKeyCount;
    eng::Ref<eng::Image> m_BossKeyIcon;
    eng::ObjRef m_UnlockDungeonButton;
    eng::ObjRef m_UnlockGlow;
    eng::Ref<eng::Image> m_UnlockBurst;  // a ring of light that spreads from the card as it unlocks
    eng::Ref<eng::Animator> m_UnlockAnimator;
    float m_UnlockAnimationTime = 1;
    eng::ObjRef m_MainPlayButton;
    eng::ObjRef m_EndlessPlayButton;
    const eng::Sprite* m_TransparentSprite = nullptr;
    eng::ObjRef m_EndlessLocked;
    eng::ObjRef m_NotifyLocked;
    eng::ObjRef m_PossibleLootTemplate;
    eng::ObjRef m_PossibleLootParent;
    eng::ObjRef m_PossibleShardTemplate;
    eng::Ref<eng::Text> m_MapFragmentCount;
    eng::ObjRef m_LootLabel;  // the heading over the possible loot, shown with it

    // How a set with StageLockLevel `lockLevel` stands when `unlockedStages` stages are unlocked.
    static State StateOf(int lockLevel, int unlockedStages);
    State state() const { return state_; }

    void SetupButton(std::shared_ptr<DungeonSet> set);
    void UnlockDungeon();
    void UnlockSequence(UThread& thread);
    void OnClick();
    void OnClickEndless();

    // Names the controls after the set and connects them to this card (a template's copy has no listeners).
    void BindControls();

    void Update() override;  // the unlock glow breathes; an unlock plays its burst
    // Seconds into the unlock's burst, below 0 when none plays.
    float unlockTime() const { return unlockTime_; }
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    void ShowLocked(bool hidden);
    void ShowUnlocked();
    void ShowPossibleLoot();
    std::string BossKeyText() const;
    bool EndlessAvailable() const;

    void PlayUnlock();

    State state_ = State::Hidden;
    float unlockTime_ = -1;
};

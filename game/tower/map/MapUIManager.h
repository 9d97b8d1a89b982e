// The dungeon map: one button per dungeon set in map order, rebuilt every time the map is shown. Choosing a
// dungeon stores it in the profile, opens the potion preparation, and once that is finished runs the stamina and
// advertisement check that starts the run. The first visit plays the map's tutorial.
#pragma once

#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "game/runtime/Singleton.h"

class ContentDatabase;
class DungeonSet;
class ScrollList;
class UThread;
struct TutorialDefinition;
namespace eng {
class GameObject;
class RectTransform;
class World;
}  // namespace eng

class MapUIManager : public Singleton<MapUIManager> {
public:
    static constexpr float kCenterDelay = 0.2f;
    static constexpr const char* kPotionScreen = "potions";

    eng::ObjRef m_DungeonButtonTemplate;  // a template carrying a MapButton
    eng::ObjRef m_PreparePotions;
    eng::ObjRef m_ButtonParent;
    std::vector<std::shared_ptr<DungeonSet>> m_DungeonSets;
    const TutorialDefinition* m_TutorialData = nullptr;
    eng::Ref<ScrollList> m_ScrollView;
    eng::Ref<eng::RectTransform> CenterTarget;

    void SelectDungeonSet(std::shared_ptr<DungeonSet> Set);
    void CheckAd();
    static void StartDungeon();
    static void ResetStamina();
    static void AdFailed();
    void CenterButton(eng::Ref<eng::RectTransform> target);
    void CenterAfterInitialize(UThread& thread);

    // What the map does each time it is shown: the buttons rebuilt from the profile and the inventory, one per
    // set, and the map's tutorial on the first visit.
    void ShowMap();

    // The tower screen "map": the scroll of dungeon cards, wired to the tower's MapUIManager.
    static eng::GameObject* BuildScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

    // A run of `set` straight from the tower, without the map's screens: the set and mode into the profile, a
    // loadout where none was prepared, the dungeon loaded (tools and the bot use it).
    static void StartRun(eng::World& world, const std::shared_ptr<DungeonSet>& set, bool endless);
    // What the preparation screens would leave for a player who used none: up to four learned spells into an
    // empty book, up to three held potions into an empty belt.
    static void PrepareLoadout();
    static void PrepareSpellBookIfEmpty();

private:
    void BuildButtons();
    void RegisterAdCallbacks();
    void ListenForPreparation();
};

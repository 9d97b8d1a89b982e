// The potion preparation screen: every held potion with its prepare toggle, and the three belt positions. The
// belt is the inventory's prepared belt; preparing never takes a potion out of the inventory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Ref.h"
#include "game/catalogue/PotionBelt.h"
#include "game/runtime/Singleton.h"

class ContentDatabase;
class OwnedPotionButton;
class Potion;
class PreparePotionButton;
class ScrollList;
namespace eng {
class GameObject;
class World;
}  // namespace eng

class PreparePotionUI : public Singleton<PreparePotionUI> {
public:
    using OnFinishPrep = eng::Delegate<void()>;
    static constexpr const char* kFinishButton = "FinishSelection";
    static constexpr const char* kSlotPrefix = "PotionBeltSlot";   // + position, 0 to 2
    static constexpr const char* kTogglePrefix = "PreparePotion";  // + list position
    static constexpr const char* kListName = "OwnedPotionList";

    std::vector<OnFinishPrep> PrepFinished;
    PotionBelt CurrentPotionBelt;
    eng::ObjRef UnlockedPotionButtonTemplate;
    eng::ObjRef UnlockedPotionParent;
    std::vector<eng::Ref<PreparePotionButton>> preparePotionButtons;
    eng::Ref<ScrollList> list;
    eng::ObjRef m_NoPotionMSG;

    void OnEnable() override;
    void OnDestroy() override;

    void SetupPotions();
    void ShowPreparedPotions();
    // True when the potion went onto the belt.
    bool PreparePotion(const std::shared_ptr<Potion>& potion, OwnedPotionButton* ownedPotionButton);
    void UnpreparePotion(const std::shared_ptr<Potion>& potion, PreparePotionButton* preparedPotionButton);
    void FinishSelection();
    void UpdatePlayerWizardPotions();
    // The list entry of that potion's GUID turns back to "prepare" if it shows "prepared".
    void TurnEntryUnprepared(const std::shared_ptr<Potion>& potion);

    void AddPrepFinished(const OnFinishPrep& handler);
    const std::map<std::string, eng::Ref<OwnedPotionButton>>& createdKnownButtons() const {
        return m_CreatedKnownButtons;
    }

    // The tower screen "potions".
    static eng::GameObject* BuildScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

private:
    void StoreBelt();
    std::map<std::string, eng::Ref<OwnedPotionButton>> m_CreatedKnownButtons;
};

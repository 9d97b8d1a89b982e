// The spell station's screen, in one of two faces. Without a crafting panel it prepares the spell book: every
// learned spell as a "prepare"/"prepared" toggle and the four pages of the book, which never have gaps. With a
// crafting panel it spends spell shards to learn or upgrade spells. Each enabling rebuilds the face from the
// spell collection and the inventory; the book edited is the collection's own, stored at every change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellBook.h"
#include "game/catalogue/SpellData.h"

class KnownSpellButton;
class RuneDiagram;
class SpellShardButton;
class SpellSlotUI;
struct TutorialDefinition;

class SpellPrepUIManager : public eng::ComponentBase<SpellPrepUIManager> {
public:
    static constexpr const char* kLearnText = "Learn";
    static constexpr const char* kUpgradeText = "Upgrade";
    static constexpr const char* kLearnedReward = "New spell added";
    static constexpr const char* kUpgradedReward = "Spell upgraded";
    // Entry names, followed by the spell's or the shard's name, for scripts and tests to press.
    static constexpr const char* kKnownSpellPrefix = "KnownSpell ";
    static constexpr const char* kPrepareTogglePrefix = "PrepareSpell ";
    static constexpr const char* kShardPrefix = "SpellShard ";

    // --- preparation
    std::shared_ptr<SpellBook> CurrentSpellBook;
    eng::ObjRef KnownSpellTemplate;  // a template holding a KnownSpellButton
    eng::ObjRef UnlockedSpellParent;
    std::vector<eng::Ref<SpellSlotUI>> SpellSlots;
    std::map<std::string, eng::Ref<KnownSpellButton>> m_CreatedKnownButtons;
    eng::Ref<KnownSpellButton> SelectedDescription;
    eng::Ref<eng::Text> SpellName;
    eng::Ref<eng::Text> SpellDescription;
    eng::Ref<eng::Image> SpellElementIcon;
    eng::Ref<RuneDiagram> SpellRune;  // the description's rune, drawn as the finger draws it

    // --- crafting
    SpellList AllSpells;
    eng::ObjRef SpellCraftingPanel;
    eng::ObjRef SpellShardEmptyMSG;
    eng::ObjRef SpellShardTemplate;  // a template holding a SpellShardButton
    eng::ObjRef SpellShardUnlockButton;
    eng::ObjRef SpellShardsParent;
    eng::Ref<eng::Image> SpellShardIcon;
    eng::Ref<eng::Image> SpellShardBackground;
    eng::Ref<eng::Text> SpellShardUnlockText;
    eng::Ref<eng::Text> SpellShardName;
    eng::Ref<eng::Text> SpellShardDescription;
    eng::Ref<eng::Text> SpellShardLevel;
    eng::Ref<eng::Image> ShardBackgroundColour;
    eng::Ref<RuneDiagram> SpellShardRune;
    eng::ObjRef SpellShardHint;  // what the detail panel says while no shard is chosen
    std::shared_ptr<InventoryItem> SelectedSpellShard;
    const TutorialDefinition* m_SpellCraftingTutorialData = nullptr;
    // Shown the first time the spell book is opened ("SpellBookInitialized").
    const TutorialDefinition* m_SpellBookTutorialData = nullptr;
    int32_t SpellCost = 0;
    eng::ObjRef RewardMenu;
    eng::Ref<eng::Text> RewardSpellName;
    eng::Ref<eng::Text> RewardUpgradeText;
    eng::Ref<eng::Text> RewardLevel;
    eng::Ref<eng::Image> RewardSpellRune;
    eng::Ref<eng::Image> RewardSpellElement;
    const eng::Sprite* transparentImage = nullptr;

    // Places the entries of a list after it was rebuilt (the screen's layout, which the logic does not know).
    std::function<void(eng::GameObject& parent)> LayOutList;

    // Builds the face the screen has: crafting when a crafting panel is attached, else preparation; while
    // enabled, new values from the cloud (another device's progress) rebuild it once the collection has reloaded.
    void OnEnable() override;
    void OnDisable() override;
    void UpdateFromCloud(const std::vector<std::string>& changedKeys);

    void SetupSpells();
    // Takes repeated names out of the collection's book, keeping the first; stored with the next change.
    void VerifySpellBook();
    // Puts a copy at the spell's stored level into the first free page; a full book or a spell already in it
    // is refused without a word.
    void PrepareSpell(const std::shared_ptr<Spell>& spell);
    void UnprepareSpell(const std::shared_ptr<Spell>& spell);
    void ShowPreparedSpells();
    void ShowDescription(const std::shared_ptr<Spell>& spell, KnownSpellButton* selectedButton);

    void OpenSpellCrafting();
    void SetupSpellShards();
    // `item` null clears the detail panel.
    void SelectSpellShard(const std::shared_ptr<InventoryItem>& item, const ItemSave& itemSave = {});
    void OnClickUnlock();
    void CloseReward();

    // The face's entries that exist now (without those being removed), for tools and tests.
    std::vector<KnownSpellButton*> KnownButtons() const;
    std::vector<SpellShardButton*> ShardButtons() const;

private:
    void ShowSpellBookTutorial();
    static void ClearChildren(eng::GameObject* parent);
    std::shared_ptr<Spell> CatalogueSpell(const std::string& name) const;
};

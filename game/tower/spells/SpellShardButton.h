// One kind of spell shard in the crafting screen's list: its pictures and name, and the held count against the
// price of the next step for its spell ("12/10"), red while too few are held. A tap selects it on the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/SpellSave.h"

class SpellPrepUIManager;

class SpellShardButton : public eng::ComponentBase<SpellShardButton> {
public:
    static constexpr float kShardsPerStep = 5.0f;
    // Splash is the first spell a crafter learns: one shard teaches it.
    static constexpr const char* kCheapSpell = "Splash";
    static constexpr float kCheapLearnFactor = 0.2f;
    // The count of a shard short of its price: a red light enough to read on the dark card.
    static inline const eng::Color kShortOfPrice{1, 0.45f, 0.4f, 1};

    eng::Ref<eng::Image> m_BackgroundImage;
    eng::Ref<eng::Image> m_BackgroundColour;
    eng::Ref<eng::Image> m_MainIcon;
    eng::Ref<eng::Text> m_ShardName;
    eng::Ref<eng::Text> m_Count;
    std::shared_ptr<InventoryItem> m_SpellShardItem;
    ItemSave m_ItemSave;
    eng::Ref<SpellPrepUIManager> SpellPrepUI;

    // The stored level of `spellName` when it is learned.
    static std::optional<int32_t> LearnedLevel(const std::string& spellName, const SpellSave& save);
    // Shards that learning `spellName`, or raising it one level, costs: 5 to learn (Splash 1), then 5 times the
    // next level. Computed in single precision and cut toward zero.
    static int32_t Price(const std::string& spellName, const SpellSave& save);

    void Setup(const std::shared_ptr<InventoryItem>& item, const ItemSave& itemSave);
    void OnClick();

    // The button on this object selects the shard; a copy made from a template binds it to itself.
    void BindButton();
    void OnInstantiated(const eng::InstantiateMap& map) override;
};

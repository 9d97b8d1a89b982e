/*
 * Shows one kind of spell shard as a list entry and works out what the next step of its spell
 * costs. Setup fills a copied entry from an inventory item and its stored count, taking the price
 * from the spell save; a tap then hands the same item and count to the screen. A copy must first
 * point its references at its own children, which OnInstantiated does.
 */
#include "game/tower/spells/SpellShardButton.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/progress/SpellManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/tower/spells/SpellPrepUIManager.h"

// An empty result means not learned, which differs from a stored level of 0. If a name is stored
// twice, the first entry counts.
std::optional<int32_t> SpellShardButton::LearnedLevel(const std::string& spellName, const SpellSave& save) {
    auto it = std::find_if(save.spells.begin(), save.spells.end(),
                           [&](const SpellSaveData& entry) { return entry.id == spellName; });
    if (it == save.spells.end()) return std::nullopt;
    return it->level;
}

// A learned spell's level replaces the starting factor, so the cheap spell's discount covers
// learning only: at level 2 any spell costs (2 + 1) * 5 = 15.
int32_t SpellShardButton::Price(const std::string& spellName, const SpellSave& save) {
    float factor = spellName == kCheapSpell ? kCheapLearnFactor : 1.0f;
    // In floats throughout, so that a stored level near the integer limit cannot overflow the next level.
    if (std::optional<int32_t> level = LearnedLevel(spellName, save)) factor = static_cast<float>(*level) + 1.0f;
    const float price = std::trunc(factor * kShardsPerStep);
    // A damaged level could make the price unpayable or negative; neither must wrap around.
    if (price >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return std::max(1, static_cast<int32_t>(price));
}

void SpellShardButton::Setup(const std::shared_ptr<InventoryItem>& item, const ItemSave& itemSave) {
    m_SpellShardItem = item;
    m_ItemSave = itemSave;
    if (!item) return;
    if (eng::Image* backing = m_BackgroundImage.get()) backing->sprite = item->ItemBackgroundIcon;
    if (eng::Image* tint = m_BackgroundColour.get()) tint->color = item->BackgroundColour;
    if (eng::Image* icon = m_MainIcon.get()) icon->sprite = item->ItemIcon;
    if (eng::Text* name = m_ShardName.get()) name->text = item->ItemName;

    SpellManager* spells = SpellManager::Instance();
    // Usage holds the name of the spell the shard teaches. Without a SpellManager an empty save
    // stands in, so the price is that of learning.
    const int32_t price = Price(item->Usage, spells ? spells->spellSave : SpellSave{});
    if (eng::Text* count = m_Count.get()) {
        if (itemSave.count < price) count->color = kShortOfPrice;
        count->text = std::to_string(itemSave.count) + "/" + std::to_string(price);
    }
}

void SpellShardButton::OnClick() {
    if (SpellPrepUIManager* screen = SpellPrepUI.get()) screen->SelectSpellShard(m_SpellShardItem, m_ItemSave);
}

void SpellShardButton::BindButton() {
    auto* button = gameObject().GetComponent<eng::Button>();
    if (!button) return;
    // Clearing first keeps a repeated binding from selecting the shard twice per tap.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(IfOwnerLives(this, &SpellShardButton::OnClick));
}

// SpellPrepUI is not remapped, as the screen is no part of the copied entry.
void SpellShardButton::OnInstantiated(const eng::InstantiateMap& map) {
    Remap(m_BackgroundImage, map);
    Remap(m_BackgroundColour, map);
    Remap(m_MainIcon, map);
    Remap(m_ShardName, map);
    Remap(m_Count, map);
    BindButton();
}

/*
 * Fills one entry of the loot panel from a Loot record. SetupLoot chooses the pictures and the
 * shard's element in local variables, tints the frames on the way, and writes pictures, name and
 * mark to the widgets at the end. NameOf runs the same chain of tests for the text, so the two
 * chains must change together, or an entry would show one thing's picture under another's name.
 */
#include "game/dungeon/LootIcon.h"

#include <string>

#include "engine/World.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/Spell.h"
#include "game/ui/WidgetParts.h"
#include "game/ui/settings/ElementPalette.h"

namespace {

using widgets::SetSprite;

// A colour-safe backing is darkened so the shard's picture stays the brightest thing on it.
eng::Color SafeTint(Element element) {
    const eng::Color c = ElementPalette::SafeColour(element);
    // Each channel keeps 45 percent, so 0.8 becomes 0.36; the alpha is set to 1 whatever the
    // palette colour had.
    return {c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 1};
}

// The element of the spell a shard teaches; none when the catalogue does not know that spell.
std::optional<Element> ShardElement(const InventoryItem& shard) {
    const DataManager* catalogue = DataManager::Instance();
    // Usage is the key of the taught spell here; without a catalogue the answer is the same as for
    // an unknown spell.
    const std::shared_ptr<Spell> spell = catalogue ? catalogue->GetSpell(shard.Usage) : nullptr;
    if (!spell) return std::nullopt;
    return spell->damageType;
}

}  // namespace

std::string LootIcon::NameOf(const Loot& loot) {
    // Both the entry and the record inside it must be present, otherwise the next kind is tried.
    if (loot.itemData && loot.itemData->Item) return loot.itemData->Item->ItemName;
    if (loot.potionData && loot.potionData->potion) return loot.potionData->potion->name;
    // A recipe is often named like the potion it makes: said plainly, it cannot pass for the potion.
    if (loot.RecipeToAdd) return std::string(kRecipePrefix) + loot.RecipeToAdd->RecipeName;
    if (loot.Crystals > 0) return std::to_string(loot.Crystals) + " Crystals";
    if (loot.MapFragment > 0) return "Map Fragment";
    return "";
}

void LootIcon::TintBackgrounds(eng::Color colour) {
    for (const eng::Ref<eng::Image>& frame : Backgrounds)
        if (eng::Image* i = frame.get()) i->color = colour;
}

void LootIcon::SetupLoot(const Loot& loot) {
    // Only the spell shard branch sets this colour again, so without the reset an entry that
    // showed a shard before would keep its tint.
    if (eng::Image* tint = SpellshardColourBackground.get()) tint->color = NonSpellshardColour;
    // Transparent is the starting value of all three pictures, so a kind that sets no backing
    // clears the one shown before.
    const eng::Sprite* main = TransparentSprite;
    const eng::Sprite* use = TransparentSprite;
    const eng::Sprite* backing = TransparentSprite;
    std::optional<Element> shardElement;
    // The catalogue's record is shown, not the copy the player was given.
    if (loot.itemData && loot.itemData->Item) {
        const InventoryItem& item = *loot.itemData->Item;
        main = item.ItemIcon;
        use = item.UseIcon;
        if (item.ItemBackgroundIcon) backing = item.ItemBackgroundIcon;
        if (item.ItemType == ItemType::SpellShard) {
            const std::optional<Element> element = ShardElement(item);
            // The darkened palette colour needs both a known element and the marks switched on; in
            // all other cases the shard's own BackgroundColour is used.
            if (eng::Image* tint = SpellshardColourBackground.get())
                tint->color = element && ElementPalette::MarksShown() ? SafeTint(*element) : item.BackgroundColour;
            shardElement = element;
        }
        TintBackgrounds(item.RarityColour);
    } else if (loot.potionData && loot.potionData->potion) {
        main = loot.potionData->potion->icon;
        use = loot.potionData->potion->useIcon;
        TintBackgrounds(PotionRarityColour);
    } else if (loot.RecipeToAdd) {
        main = loot.RecipeToAdd->RecipeIcon;
        use = loot.RecipeToAdd->UseIcon;
        TintBackgrounds(RecipeRarityColour);
    } else if (loot.Crystals > 0) {
        main = CrystalIcon;
        use = ShopUseIcon;
        TintBackgrounds(CrystalRarityColour);
    } else if (loot.MapFragment > 0) {
        main = MapIcon;
        use = JourneyUseIcon;
        TintBackgrounds(MapFragmentRarityColour);
    }
    if (eng::Text* name = Name.get()) name->text = NameOf(loot);
    // Anything but a shard with a known spell passes an empty element.
    if (ElementMark* mark = Mark.get()) mark->Show(shardElement);
    SetSprite(UseIcon, use);
    SetSprite(MainIcon, main);
    SetSprite(BackgroundIcon, backing);
}

// Points the widget references at the instantiated copy's own widgets; a new widget reference has
// to be added here too.
void LootIcon::OnInstantiated(const eng::InstantiateMap& map) {
    Remap(MainIcon, map);
    Remap(BackgroundIcon, map);
    Remap(UseIcon, map);
    Remap(SpellshardColourBackground, map);
    Remap(Name, map);
    Remap(Mark, map);
    for (auto& frame : Backgrounds) Remap(frame, map);
}

/*
 * Fills one card of the recipe list and passes its tap on to the workbench. A copied card first
 * has its references mapped to its own widgets, then SetupButton stores the recipe and writes the
 * texts and icons. The card does no brewing itself: a tap hands the stored recipe to the
 * BrewingManager.
 */
#include "game/tower/brewing/QuickRecipeButton.h"

#include <algorithm>

#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/PotionRecipe.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/tower/brewing/BrewingManager.h"

namespace {

// The recipe's i-th needed ingredient, or null.
const InventoryItem* Needed(const PotionRecipe& recipe, size_t i) {
    if (i >= recipe.IngredientsNeeded.size() || !recipe.IngredientsNeeded[i]) return nullptr;
    return recipe.IngredientsNeeded[i]->Item.get();
}

void ShowIngredient(eng::Image* image, const InventoryItem* item) {
    if (!image) return;
    image->sprite = item ? item->ItemIcon : nullptr;
    bool held = false;
    if (InventoryManager* inventory = InventoryManager::Instance(); inventory && item) {
        const auto& saved = inventory->InventorySave.IngredientInventory;
        // One saved entry with the item's name is enough; its amount is not looked at. Without an
        // inventory or item the image stays faded.
        held = std::any_of(saved.begin(), saved.end(), [&](const ItemSave& s) { return s.ID == item->ItemName; });
    }
    image->color = held ? eng::Color::White() : QuickRecipeButton::kMissing;
}

}  // namespace

void QuickRecipeButton::OnInstantiated(const eng::InstantiateMap& map) {
    // Until mapped, these still refer to the template's widgets, and setup would write there
    // instead of on the copy.
    m_PotionName = map.MapAs(m_PotionName.get());
    m_AlternaCount = map.MapAs(m_AlternaCount.get());
    m_PotionIcon = map.MapAs(m_PotionIcon.get());
    m_IngredientOne = map.MapAs(m_IngredientOne.get());
    m_IngredientTwo = map.MapAs(m_IngredientTwo.get());
}

void QuickRecipeButton::SetupButton(const std::shared_ptr<PotionRecipe>& recipe) {
    m_Recipe = recipe;
    if (!recipe) return;
    if (eng::Text* alterna = m_AlternaCount.get()) {
        PlayerDataManager* profile = PlayerDataManager::Instance();
        // Written once per setup, so the card must be set up again after alterna is spent.
        alterna->text = std::to_string(profile ? profile->IngredientAlternative : 0);
    }
    if (eng::Text* name = m_PotionName.get()) name->text = recipe->RecipeName;
    if (eng::Image* icon = m_PotionIcon.get())
        icon->sprite = recipe->ResultingPotion && recipe->ResultingPotion->potion
                           ? recipe->ResultingPotion->potion->icon
                           : nullptr;
    // A recipe with fewer than two ingredients gives null here, which clears the spare icon.
    ShowIngredient(m_IngredientOne.get(), Needed(*recipe, 0));
    ShowIngredient(m_IngredientTwo.get(), Needed(*recipe, 1));
}

void QuickRecipeButton::OnClick() {
    if (BrewingManager* brewing = BrewingManager::Instance(); brewing && m_Recipe)
        brewing->ConfirmQuickBrewing(m_Recipe);
}

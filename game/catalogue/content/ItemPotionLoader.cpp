/*
 * Fills the database with items, potions and recipes, along with the item lists and the potion
 * actions. The three loaders must run in that order, since ReadRecipe finds its ingredients among
 * the items and its result among the potions. Potions and potion actions name each other, so
 * LoadPotions settles the last of those names after both lists are read. Records with problems are
 * still stored, so that others can find them by name.
 */
#include <algorithm>

#include "game/catalogue/content/ActionKinds.h"
#include "game/catalogue/content/ContentFileLoaders.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLoader.h"

namespace contentload {

namespace {

using namespace contentfiles;
using Q = ContentEntry;

// Serves the ordinary recipes and the mystery recipe alike; storing the result is left to the
// caller.
std::shared_ptr<PotionRecipe> ReadRecipe(ContentDatabase& db, ContentEntry& e) {
    auto r = std::make_shared<PotionRecipe>();
    r->RecipeName = e.RequiredText("RecipeName");
    r->RecipeIcon = e.Picture("RecipeIcon");
    r->UseIcon = e.Picture("UseIcon");
    r->IngredientsNeeded = e.References("IngredientsNeeded", "item", [&](const std::string& n) { return db.Item(n); });
    std::string potion = e.RequiredText("ResultingPotion");
    r->ResultingPotion = db.PotionEntry(potion);
    // Only a name that is given but unknown is reported here, so an absent one does not bring a
    // second problem about an unknown potion with no name.
    if (!potion.empty() && !r->ResultingPotion) e.Problem("\"ResultingPotion\": unknown potion " + Q::Quoted(potion));
    return r;
}

}  // namespace

void LoadItems(ContentLoader& loader) {
    ContentDatabase& db = loader.db();
    std::optional<eng::Json> root = loader.ReadFile(kItems);
    if (!root) return;
    loader.ForEach(kItems, *root, "items", "ItemName", [&](ContentEntry& e) {
        auto entry = std::make_shared<ItemDataScriptable>();
        // The new entry must already own its item, as the fields are written through this
        // reference.
        InventoryItem& item = *entry->Item;
        item.ItemName = e.RequiredText("ItemName");
        // An item without a type is an ingredient. A type that is not known is reported and leaves
        // the item's default type in place.
        std::string type = e.Text("ItemType", "Ingredient");
        if (std::optional<ItemType> t = ItemTypeFromName(type))
            item.ItemType = *t;
        else
            e.Problem("unknown \"ItemType\" " + Q::Quoted(type));
        // Potions carry an action and effect values that only LoadPotions reads.
        if (item.ItemType == ItemType::Potion) e.Problem("potions belong in potions.json, not among the items");
        item.ItemBuyValue = e.Int("ItemBuyValue");
        item.ItemSellValue = e.Int("ItemSellValue");
        item.ItemCount = e.Int("ItemCount", 1);
        item.SFX = e.Sound("SFX");
        item.ItemIcon = e.Picture("ItemIcon");
        item.ItemBackgroundIcon = e.Picture("ItemBackgroundIcon");
        item.UseIcon = e.Picture("UseIcon");
        item.BackgroundColour = e.Colour("BackgroundColour", {});
        item.RarityColour = e.Colour("RarityColour", {});
        item.Description = e.Text("Description");
        item.Usage = e.Text("Usage");
        // Reported only; the item is stored without an icon.
        if (!item.ItemIcon) e.Problem("\"ItemIcon\" must name a picture");
        if (item.ItemBuyValue < 0 || item.ItemSellValue < 0) e.Problem("values must not be negative");
        // Negative values share one problem and are then raised, so a price of -3 is stored as 0.
        item.ItemBuyValue = std::max(item.ItemBuyValue, 0);
        item.ItemSellValue = std::max(item.ItemSellValue, 0);
        db.items.push_back(std::move(entry));
    });
    // Must follow the loop above, because each name in a list is looked up among the items already
    // stored.
    loader.ReadLists(
        kItems, *root, "Items", "item", &ItemListScriptable::Items, [&](const std::string& n) { return db.Item(n); },
        db.itemLists);
}

// Actions are read first so that each potion's action can be checked at once. The potions an
// action names do not exist yet at that point, so they are checked in a last pass.
void LoadPotions(ContentLoader& loader) {
    ContentDatabase& db = loader.db();
    std::optional<eng::Json> root = loader.ReadFile(kPotions);
    if (!root) return;
    loader.ForEach(kPotions, *root, "actions", "name", [&](ContentEntry& e) {
        ActionDefinition a = ContentLoader::ReadAction(e, actionkinds::Potions(), "potion");
        a.PossibleEffects = e.Texts("PossibleEffects");  // checked once every potion is read
        // Other kinds may leave the list empty.
        if (a.kind == "PAMystery" && a.PossibleEffects.empty())
            e.Problem("a PAMystery action needs at least one potion in \"PossibleEffects\"");
        db.potionActions.push_back(std::move(a));
    });
    loader.ForEach(kPotions, *root, "potions", "name", [&](ContentEntry& e) {
        auto entry = std::make_shared<PotionDataScriptable>();
        Potion& p = *entry->potion;
        p.name = e.RequiredText("name");
        // Set only when given, so a potion without a description keeps what the record starts
        // with.
        if (e.Has("description")) p.SetRawDescription(e.Text("description"));
        p.icon = e.Picture("icon");
        p.useIcon = e.Picture("useIcon");
        p.SellValue = e.Int("SellValue");
        p.level = e.Int("level");
        p.affectedElement = e.ElementOf("affectedElement", Element::Arcane);
        p.effectiveness = e.Number("effectiveness");
        p.scaledEffectiveness = e.Number("scaledEffectiveness");
        p.intervalTime = e.Number("intervalTime");
        p.duration = e.Number("duration");
        PotionContent content;
        content.visualEffect = e.EffectName("visualEffect");
        p.SFX = e.Sound("SFX");
        content.action = e.RequiredText("action");
        // An empty action name is left to the required read above, so it is not also called
        // unknown.
        if (!content.action.empty() && !db.PotionActionDefinition(content.action))
            e.Problem("\"action\": unknown potion action " + Q::Quoted(content.action));
        if (!p.icon) e.Problem("\"icon\" must name a picture");
        // The effect and action names are kept apart from the potion itself and are tied to it by
        // its name.
        db.potionContent[p.name] = std::move(content);
        db.potions.push_back(std::move(entry));
    });
    // The entries are closed by now, so the problem is filed through the loader under the action's
    // quoted name, much as ForEach labels its entries.
    for (const ActionDefinition& a : db.potionActions)
        for (const std::string& n : a.PossibleEffects)
            if (!db.PotionEntry(n))
                loader.Problem(kPotions, Q::Quoted(a.name), "\"PossibleEffects\": unknown potion " + Q::Quoted(n));
}

void LoadRecipes(ContentLoader& loader) {
    ContentDatabase& db = loader.db();
    std::optional<eng::Json> root = loader.ReadFile(kRecipes);
    if (!root) return;
    loader.ForEach(kRecipes, *root, "recipes", "RecipeName",
                   [&](ContentEntry& e) { db.recipes.push_back(ReadRecipe(db, e)); });
    const eng::Json* mystery = root->contains("mystery") ? &(*root)["mystery"] : nullptr;
    // A missing mystery recipe and one that is not an object get the same problem, and the
    // ordinary recipes read above stay.
    if (!mystery || !mystery->is_object()) {
        loader.Problem(kRecipes, "(file)", "\"mystery\" must hold the recipe brewed when no other fits");
        return;
    }
    // ForEach only walks arrays, so this single object gets its entry by hand and needs its own
    // call to Finish.
    ContentEntry e = loader.Entry(kRecipes, "mystery", *mystery);
    auto r = ReadRecipe(db, e);
    e.Finish();
    db.mysteryRecipe = r->RecipeName;
    // Must come before the recipe is stored, or the lookup would find the mystery recipe itself
    // and report it every time.
    if (db.Recipe(r->RecipeName)) e.Problem("the mystery recipe must not also be an ordinary recipe");
    // It joins the ordinary recipes in one list; the name kept in mysteryRecipe is what tells it
    // apart.
    db.recipes.push_back(std::move(r));
}

}  // namespace contentload

/*
 * Reads the shop file into the database: first the products with what each purchase gives, then
 * the categories with their sections. The products must come first, because each section checks
 * its product IDs against the database. Items and potions must be there before either, as bundles
 * name them. A problem found in these readers is reported without dropping the record, so a
 * product or category with faults is still stored.
 */
#include <algorithm>
#include <set>

#include "game/catalogue/content/ContentFileLoaders.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/catalogue/content/ContentLoader.h"

namespace contentload {

namespace {

using namespace contentfiles;
using Q = ContentEntry;

// Reads the fields of every kind whatever "kind" says, then checks those the kind needs. A
// "CrystalsToAdd" of 0 is thus a problem for "PurchaseCrystals" but goes unremarked on a bundle. A
// new kind needs its name in the set and its own check below.
void ReadProductAction(const ContentDatabase& db, ContentEntry& a, ProductActionDefinition& pa) {
    static const std::set<std::string> kKinds = {"PurchaseItemBundle", "PurchasePotionBundle", "PurchaseAlterna",
                                                 "PurchaseCrystals", "PurchaseMapFragments"};
    pa.kind = a.RequiredText("kind");
    if (!kKinds.count(pa.kind)) a.Problem("unknown product action kind " + Q::Quoted(pa.kind));
    pa.ItemCountInBundle = a.AtMost("ItemCountInBundle", a.Int("ItemCountInBundle", 3), contentlimits::kMaxBundleItems);
    pa.PossibleItems = a.Texts("PossibleItems");
    pa.AlternaToAdd = a.Int("AlternaToAdd");
    pa.CrystalsToAdd = a.Int("CrystalsToAdd");
    pa.MapFragmentsToAdd = a.Int("MapFragmentsToAdd");
    bool bundle = pa.kind == "PurchaseItemBundle" || pa.kind == "PurchasePotionBundle";
    if (bundle && (pa.PossibleItems.empty() || pa.ItemCountInBundle <= 0))
        a.Problem("a bundle needs \"PossibleItems\" and an \"ItemCountInBundle\" above 0");
    // The kind decides where a name is looked up: item bundles among the items, potion bundles
    // among the potions. For the other kinds the list is read but its names are not checked.
    for (const std::string& n : pa.PossibleItems) {
        if (pa.kind == "PurchaseItemBundle" && !db.Item(n))
            a.Problem("\"PossibleItems\": unknown item " + Q::Quoted(n));
        if (pa.kind == "PurchasePotionBundle" && !db.PotionEntry(n))
            a.Problem("\"PossibleItems\": unknown potion " + Q::Quoted(n));
    }
    if (pa.kind == "PurchaseAlterna" && pa.AlternaToAdd <= 0) a.Problem("\"AlternaToAdd\" must be above 0");
    if (pa.kind == "PurchaseCrystals" && pa.CrystalsToAdd <= 0) a.Problem("\"CrystalsToAdd\" must be above 0");
    if (pa.kind == "PurchaseMapFragments" && pa.MapFragmentsToAdd <= 0)
        a.Problem("\"MapFragmentsToAdd\" must be above 0");
}

SectionDefinition ReadSection(const ContentDatabase& db, ContentEntry& s) {
    SectionDefinition sd;
    sd.SectionName = s.RequiredText("SectionName");
    sd.SectionBackground = s.PictureName("SectionBackground", false);
    sd.ProductIDS = s.Texts("ProductIDS");
    // An unknown ID is reported yet stays in the list, so code that walks a section can meet an ID
    // without a product.
    for (const std::string& id : sd.ProductIDS)
        if (!db.Product(id)) s.Problem("\"ProductIDS\": unknown product " + Q::Quoted(id));
    if (sd.ProductIDS.empty()) s.Problem("a section needs at least one product");
    return sd;
}

}  // namespace

void LoadShop(ContentLoader& loader) {
    ContentDatabase& db = loader.db();
    std::optional<eng::Json> root = loader.ReadFile(kShop);
    // Without a root the function leaves the database's products and categories as they were.
    if (!root) return;
    loader.ForEach(kShop, *root, "products", "ProductID", [&](ContentEntry& e) {
        ProductDefinition p;
        p.ProductID = e.RequiredText("ProductID");
        p.StorePicture = e.PictureName("StorePicture", false);
        p.SecondaryStorePicture = e.PictureName("SecondaryStorePicture", false);
        p.StoreTitle = e.RequiredText("StoreTitle");
        p.CrystalBuyPrice = e.Number("CrystalBuyPrice");
        if (p.CrystalBuyPrice < 0) e.Problem("\"CrystalBuyPrice\" must not be negative");
        // Raised to 0 after the report, so a written price of -5 is a problem and is stored as 0.
        p.CrystalBuyPrice = std::max(p.CrystalBuyPrice, 0.0f);
        p.ProductCount = e.Text("ProductCount");
        // The lambda fills the action inside `p` directly, so this has to run before `p` is moved
        // into the database.
        if (!ForObject(e, "ProductAction", [&](ContentEntry& a) { ReadProductAction(db, a, p.ProductAction); }))
            e.Problem("\"ProductAction\" is required");
        db.products.push_back(std::move(p));
    });
    loader.ForEach(kShop, *root, "categories", "key", [&](ContentEntry& e) {
        ShopCategoryDefinition c;
        c.key = e.RequiredText("key");
        static const std::set<std::string> kKeys = {"Ingredients", "Spellshards", "Familiars", "Potion"};
        if (!kKeys.count(c.key)) e.Problem("unknown category " + Q::Quoted(c.key));
        // Sections keep the order of the file, and each one is stored even when its products gave
        // problems.
        ForEachObject(e, "Sections", [&](ContentEntry& s) { c.Sections.push_back(ReadSection(db, s)); });
        db.shopCategories.push_back(std::move(c));
    });
}

}  // namespace contentload

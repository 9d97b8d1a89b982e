/*
 * Builds the shop screen's object tree and wires it to a ShopUIManager on its root. Build creates
 * the root disabled, fills the manager's product lists, views and templates, adds the tabs and two
 * pop-up panels, then enables it. Sections, tiles, sell rows and pack entries are made as
 * templates, held for cloning later. Taps go through listeners that hold a Ref to their target and
 * check it before calling. Places read as lower anchor, upper anchor, pivot, position and size,
 * where size on a stretched axis is added to the parent's.
 */
#include "game/tower/shop/ShopScreen.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/TemplateOwner.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/tower/shop/PackItem.h"
#include "game/tower/shop/PackOpenerManager.h"
#include "game/tower/shop/ProductButton.h"
#include "game/tower/shop/ShopCategoryButton.h"
#include "game/tower/shop/ShopItemButton.h"
#include "game/tower/shop/ShopSection.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/ui/ConfirmationMessage.h"
#include "game/ui/ScrollList.h"
#include "game/ui/SlideIn.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/WidgetParts.h"

namespace shopscreen {

namespace {

using widgets::Caption;
using widgets::Centre;
using widgets::Picture;
using widgets::Place;
using widgets::Placed;
using widgets::Top;
using widgets::Widget;

// Three tiles and two gaps take 3 * 300 + 2 * 24 = 948 of this width, so a wider tile or gap soon
// overflows the row.
constexpr float kSectionWidth = 984;  // the narrowest phone's safe width
constexpr float kSectionHead = 110;   // the title band above the first row
constexpr float kTileWidth = 300;
constexpr float kTileHeight = 520;
constexpr float kRowGap = 24;
constexpr float kTabHeight = 192;
constexpr float kTabGap = 8;
// 2 * 192 + 3 * 8 = 408: a gap under, between and above the rows. Build also reserves this height
// below the two views.
constexpr float kTabBarHeight = 2 * kTabHeight + 3 * kTabGap;  // two rows of tabs
constexpr float kHeaderHeight = 320;                           // its lower line clears the close control

const eng::Color kShopShadow{0, 0, 0, 0.72f};
const eng::Color kShopClear{1, 1, 1, 0};

// A template made for the shop's lists, kept by the screen's owner of templates.
void KeepShopTemplate(ShopUIManager& shop, eng::GameObject* made) {
    // Does nothing when the root has no TemplateOwner, so Build adds that component before the
    // first template is made.
    if (auto* owner = shop.gameObject().GetComponent<eng::TemplateOwner>()) owner->Adopt(made);
}

// A labelled control whose tap runs `method` on the shop.
template <auto Method>
eng::GameObject* ShopControl(eng::World& world, ShopUIManager& shop, const std::string& name, eng::GameObject* parent,
                             const Place& place, const std::string& label, int size, eng::Color colour,
                             eng::Color ink) {
    eng::GameObject* obj = Widget(world, name, parent, place);
    Picture(obj, colour, true);
    Caption(Widget(world, name + "Label", obj, widgets::Stretch()), label, size, ink);
    eng::Ref<ShopUIManager> self(&shop);
    obj->AddComponent<eng::Button>().onClick.AddListener([self] {
        if (ShopUIManager* s = self.get()) (s->*Method)();
    });
    return obj;
}

// A lighter rim along the top of a panel, so it reads as a raised board and not a flat colour.
void Rim(eng::World& world, eng::GameObject* panel, const std::string& name, eng::Color colour, float height = 8) {
    Picture(Widget(world, name, panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height}}), colour);
}

// Makes the product tile that ShopSection clones into its rows. The widgets' addresses are stored
// in the ProductButton for its SetupButton to use; the captions start blank here.
eng::GameObject* TileTemplate(eng::World& world, const ContentDatabase& content) {
    const eng::Sprite* none = content.Picture("transparent");
    eng::GameObject* tile =
        Placed(world.CreateTemplate("ProductTile"), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {kTileWidth, kTileHeight}});
    Picture(tile, palette::kParchment, true);
    tile->AddComponent<eng::Button>();
    auto& b = tile->AddComponent<ProductButton>();
    Rim(world, tile, "TileRim", eng::Color{1, 0.97f, 0.88f, 1});
    // The pictures sit on a soft shadow inside the tile, the second one tucked in front of the first.
    Picture(Widget(world, "TileShade", tile, Top({0, -122}, {220, 200})), {0.55f, 0.42f, 0.28f, 0.35f});
    b.m_ProductIcon =
        &Picture(Widget(world, "ProductIcon", tile, Top({-22, -112}, {190, 190})), none, eng::Color::White());
    b.m_SecondaryProductIcon =
        &Picture(Widget(world, "SecondaryProductIcon", tile, Top({70, -170}, {120, 120})), none, eng::Color::White());
    eng::GameObject* count = Widget(world, "ProductCountBadge", tile, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {120, 76}});
    Picture(count, {0.55f, 0.2f, 0.16f, 1});
    b.m_ProductCount = &Caption(Widget(world, "ProductCount", count, widgets::Stretch()), "", 54, palette::kPale);
    b.m_ProductName = &Caption(Widget(world, "ProductName", tile, Top({0, -320}, {290, 198})), "", 54, palette::kInk);
    eng::GameObject* price = Widget(world, "PriceBar", tile, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 12}, {276, 88}});
    Picture(price, palette::kButton);
    b.m_CrystalIcon = content.Picture("crystal_icon");
    b.m_CurrencyIcon =
        &Picture(Widget(world, "CurrencyIcon", price, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {64, 64}}), nullptr,
                 eng::Color::White());
    b.m_ProductCost = &Caption(Widget(world, "ProductCost", price, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {34, 0}, {-80, 0}}),
                               "", 54, palette::kInk);
    return tile;
}

// Makes the section that the shop clones for each SectionList. Its height starts at 0 because
// ShopSection::SetupSection sets it from oneRowHeight and rowHeight once it knows how many rows
// are used.
eng::GameObject* SectionTemplate(eng::World& world, eng::GameObject* tile) {
    eng::GameObject* section = Placed(world.CreateTemplate("ShopSection"), Centre({}, {kSectionWidth, 0}));
    auto& s = section->AddComponent<ShopSection>();
    // One row needs 110 + 520 + 24 = 654; a second adds 520 + 24 = 544, for 1198 in all.
    // SetupSection leaves the height alone if oneRowHeight is not above 0.
    s.oneRowHeight = kSectionHead + kTileHeight + kRowGap;
    s.rowHeight = kTileHeight + kRowGap;
    // Only a reference: the tile stays a separate template, which is why
    // ShopSection::OnInstantiated does not remap it.
    s.m_ProductTemplate = tile;
    // A dark frame with the section's own picture as the shelf under its rows.
    Picture(section, {0.09f, 0.06f, 0.04f, 1});
    // The shelf stretches with the section. It starts 8 above the bottom and is 102 shorter than
    // the section, so its top lies 94 below the section's top, just under the 90-high title band,
    // with 8 of dark frame at each side.
    s.m_BackgroundImage = &Picture(
        Widget(world, "SectionBackground", section, {{0, 0}, {1, 1}, {0.5f, 0}, {0, 8}, {-16, -(kSectionHead - 8)}}),
        nullptr, eng::Color::White());
    eng::GameObject* band =
        Widget(world, "SectionBand", section, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kSectionHead - 20}});
    s.m_SectionTitle = &Caption(Widget(world, "SectionTitle", band, widgets::Stretch()), "", 52, palette::kGold);
    // (984 - 900 - 48) / 2 = 18 on the left, so three tiles sit centred in the row.
    const float inset = (kSectionWidth - 3 * kTileWidth - 2 * kRowGap) / 2;
    // Rows hang from the section's top edge, with `top` counted downwards, so they keep their
    // distance from the title when SetupSection makes the section taller.
    auto row = [&](const char* name, float top) {
        eng::GameObject* r = Widget(world, name, section, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {0, kTileHeight}});
        auto& layout = r->AddComponent<eng::HorizontalLayoutGroup>();
        layout.spacing = kRowGap;
        layout.paddingLeft = inset;
        return r;
    };
    s.m_FirstRow = row("FirstRow", kSectionHead);
    s.m_SecondRow = row("SecondRow", kSectionHead + kTileHeight + kRowGap);
    return section;
}

// Makes the row that SetupSellButtons clones for ingredients and potions alike. ShopItemButton
// fills the widgets and decides whether the held count or the potency shows.
eng::GameObject* ItemButtonTemplate(eng::World& world, const ContentDatabase& content) {
    eng::GameObject* entry = Placed(world.CreateTemplate("ShopItemButton"), Centre({}, {kSectionWidth, 220}));
    Picture(entry, palette::kWood, true);
    entry->AddComponent<eng::Button>();
    auto& b = entry->AddComponent<ShopItemButton>();
    Rim(world, entry, "ItemRim", {0.5f, 0.35f, 0.22f, 1});
    eng::GameObject* frame = Widget(world, "ItemFrame", entry, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {170, 170}});
    Picture(frame, content.Picture("item_backing"), eng::Color::White());
    b.m_ItemIcon = &Picture(Widget(world, "ItemIcon", frame, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-24, -24}}),
                            content.Picture("transparent"), eng::Color::White());
    // Runs from 204 to 704: past the icon frame, which ends at 18 + 170 = 188, and short of the
    // price, which starts at 984 - 16 - 240 = 728.
    b.m_ItemName = &Caption(Widget(world, "ItemName", entry, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {204, 44}, {500, 80}}),
                            "", 56, palette::kPale);
    b.m_ItemName->alignment = eng::TextAnchor::MiddleLeft;
    // The count box and the potency text further down have the same place, 204 across and 48 below
    // the middle. ShopItemButton hides this box for a potion and blanks the potency for an
    // ingredient, so the two do not show on top of each other.
    eng::GameObject* held =
        Widget(world, "ItemCountDisplay", entry, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {204, -48}, {260, 80}});
    Picture(held, {0, 0, 0, 0.3f});
    Caption(Widget(world, "HeldLabel", held, {{0, 0}, {0, 1}, {0, 0.5f}, {10, 0}, {130, 0}}), "held", 54,
            palette::kParchment)
        .alignment = eng::TextAnchor::MiddleLeft;
    b.m_ItemCount = &Caption(Widget(world, "ItemCount", held, {{1, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {110, 0}}), "", 56,
                             palette::kGold);
    b.m_ItemCount->alignment = eng::TextAnchor::MiddleRight;
    b.m_ItemCountDisplay = held;
    b.m_PotionPotency =
        &Caption(Widget(world, "PotionPotency", entry, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {204, -48}, {330, 80}}), "",
                 54, palette::kGold);
    b.m_PotionPotency->alignment = eng::TextAnchor::MiddleLeft;
    eng::GameObject* price = Widget(world, "SellPrice", entry, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {240, 130}});
    Picture(price, palette::kButton);
    Picture(Widget(world, "SellCrystal", price, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {70, 70}}),
            content.Picture("crystal_icon"), eng::Color::White());
    b.m_PriceText = &Caption(Widget(world, "PriceText", price, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-90, 0}}), "",
                             52, palette::kInk);
    return entry;
}

eng::GameObject* PackItemTemplate(eng::World& world, const ContentDatabase& content) {
    eng::GameObject* entry =
        Placed(world.CreateTemplate("PackItem"), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {290, 460}});
    Picture(entry, {0.3f, 0.2f, 0.13f, 1});
    Rim(world, entry, "PackItemRim", {0.5f, 0.35f, 0.22f, 1});
    auto& item = entry->AddComponent<PackItem>();
    item.m_TransparentSprite = content.Picture("transparent");
    item.m_BackgroundImage =
        &Picture(Widget(world, "PackItemBacking", entry, Top({0, -30}, {240, 240})), nullptr, eng::Color::White());
    item.m_MainIconImage =
        &Picture(Widget(world, "PackItemIcon", entry, Top({0, -50}, {200, 200})), nullptr, eng::Color::White());
    item.m_ItemName =
        &Caption(Widget(world, "PackItemName", entry, Top({0, -355}, {280, 140})), "", 54, palette::kPale);
    entry->AddComponent<SlideIn>().offset = {0, -140};
    return entry;
}

// Lays out the tab bar and ties each tab to its category. Each tab carries a ShopCategoryButton
// with its key, and its Button calls OnClick, which leads to ShopUIManager::ShowShopCategory.
void BuildTabs(eng::World& world, eng::GameObject* root, ShopUIManager& shop, const ContentDatabase& content) {
    struct TabLook {
        const char* key;
        const char* label;
        const char* icon;
    };
    // Paired by index with `cells` below, and the loop counts to a fixed 5: a new tab needs an
    // entry in both arrays and a higher bound. The keys come from ShopUIManager because
    // ShowShopCategory compares against the same constants.
    const TabLook tabs[] = {{ShopUIManager::kIngredients, "Ingredients", "item_moonpetal"},
                            {ShopUIManager::kSpellshards, "Shards", "shard_fireball"},
                            {ShopUIManager::kFamiliars, "Familiars", "familiar_ink_owl"},
                            {ShopUIManager::kPotion, "Potions", "potion_healing_draught"},
                            {ShopUIManager::kSell, "Sell", "crystal_icon"}};
    eng::GameObject* bar = Widget(world, "ShopTabs", root, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kTabBarHeight}});
    Picture(bar, palette::kBackingBand);
    Rim(world, bar, "ShopTabsRim", {0.45f, 0.3f, 0.18f, 1}, 10);
    // Two rows across the bar, each tab a share of its row wide enough for its word at a readable size.
    struct TabCell {
        int row;
        float from, to;  // shares of the row's width
    };
    const TabCell cells[] = {{0, 0, 0.4f}, {0, 0.4f, 0.7f}, {0, 0.7f, 1}, {1, 0, 0.5f}, {1, 0.5f, 1}};
    for (int i = 0; i < 5; ++i) {
        const TabLook& t = tabs[i];
        const TabCell& c = cells[i];
        // Counted up from the bar's bottom, so row 0 is the upper one: 8 + 1 * 200 = 208, and row
        // 1 sits at 8. The upper row ends at 400, leaving a gap of 8 under the bar's top at 408.
        const float y = kTabGap + static_cast<float>(1 - c.row) * (kTabHeight + kTabGap);
        // Each tab is kTabGap narrower than its share and centred in it, which leaves 4 on each
        // side and 8 between neighbours. On a bar 1000 wide the first tab gets 400 - 8 = 392.
        eng::GameObject* tab = Widget(world, std::string(ShopCategoryButton::kPrefix) + t.key, bar,
                                      {{c.from, 0}, {c.to, 0}, {0.5f, 0}, {0, y}, {-kTabGap, kTabHeight}});
        eng::Image& image = Picture(tab, shop.m_UnSelectedColour, true);
        auto& category = tab->AddComponent<ShopCategoryButton>();
        category.Category = t.key;
        eng::Ref<ShopCategoryButton> self(&category);
        tab->AddComponent<eng::Button>().onClick.AddListener([self] {
            if (ShopCategoryButton* c = self.get()) c->OnClick();
        });
        Picture(Widget(world, std::string("TabIcon") + t.key, tab, Top({0, -12}, {100, 100})), content.Picture(t.icon),
                eng::Color::White());
        Caption(Widget(world, std::string("TabLabel") + t.key, tab, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 72}}),
                t.label, 54, palette::kPale);
        // OnEnable opens whichever tab this points to, reading the key from the ShopCategoryButton
        // on the same object.
        if (i == 0) shop.m_InitialCategory = &image;
    }
}

// Builds the panel that sets how many of an ingredient to sell. Less and More step the count, Sell
// closes the panel and asks the final question, Back gives up the sale. Potions skip it, as they
// are sold singly.
void BuildAmountPanel(eng::World& world, eng::GameObject* root, ShopUIManager& shop) {
    eng::GameObject* panel = Widget(world, "SellAmountPanel", root, widgets::Stretch());
    Picture(panel, kShopShadow, true);
    eng::GameObject* card =
        Widget(world, "SellAmountCard", panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 300}, {940, 680}});
    Picture(card, palette::kBacking, true);
    Rim(world, card, "SellAmountRim", palette::kGold, 10);
    Caption(Widget(world, "SellAmountTitle", card, Top({0, -75}, {840, 90})), "How many will you sell?", 54,
            palette::kGold);
    ShopControl<&ShopUIManager::DecreaseSellCount>(world, shop, ShopUIManager::kSellLess, card,
                                                   Top({-290, -270}, {200, 200}), "-", 96, palette::kWood,
                                                   palette::kPale);
    eng::GameObject* count = Widget(world, "SellCountBox", card, Top({0, -270}, {300, 200}));
    Picture(count, palette::kParchment);
    shop.m_SellCountText = &Caption(Widget(world, "SellCount", count, widgets::Stretch()), "1", 96, palette::kInk);
    ShopControl<&ShopUIManager::IncreaseSellCount>(world, shop, ShopUIManager::kSellMore, card,
                                                   Top({290, -270}, {200, 200}), "+", 96, palette::kWood,
                                                   palette::kPale);
    ShopControl<&ShopUIManager::CloseAmountPanel>(world, shop, ShopUIManager::kSellBack, card,
                                                  {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-222, 40}, {428, 192}}, "Back", 58,
                                                  palette::kWood, palette::kPale);
    ShopControl<&ShopUIManager::FinishSettingAmount>(world, shop, ShopUIManager::kSellDone, card,
                                                     {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {222, 40}, {428, 192}}, "Sell",
                                                     58, palette::kButton, palette::kInk);
    card->AddComponent<SlideIn>().offset = {0, -160};
    // Hidden until ConfirmTransaction for an ingredient shows it through m_AmountPanel.
    panel->SetActive(false);
    shop.m_AmountPanel = panel;
}

// Adds the PackOpenerManager to the root and builds the window it shows. The manager must exist
// when a pack is bought, since ShopUIManager::OpenBundle reports failure without one.
void BuildPackWindow(eng::World& world, eng::GameObject* root, ShopUIManager& shop, const ContentDatabase& content) {
    auto& opener = root->AddComponent<PackOpenerManager>();
    eng::GameObject* window = Widget(world, "PackWindow", root, widgets::Stretch());
    Picture(window, kShopShadow, true);
    eng::GameObject* card =
        Widget(world, "PackCard", window, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -120}, {0, 1060}});
    Picture(card, palette::kBacking, true);
    Rim(world, card, "PackRim", palette::kGold, 10);
    Caption(Widget(world, "PackTitle", card, Top({0, -70}, {900, 100})), "Your pack holds", 64, palette::kGold);
    ScrollList& list = ScrollList::Create(
        world, card, "PackList", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {-40, 520}}, palette::kListShade, true);
    list.spacing = 20;
    list.padding = 30;
    opener.m_LootList = &list;
    opener.m_LootParent = list.content();
    eng::GameObject* item = PackItemTemplate(world, content);
    KeepShopTemplate(shop, item);
    opener.m_PackItemTemplate = item;
    eng::GameObject* close =
        Widget(world, PackOpenerManager::kCloseButton, card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {480, 192}});
    Picture(close, palette::kButton, true);
    Caption(Widget(world, "PackCloseLabel", close, widgets::Stretch()), "Wonderful!", 58, palette::kInk);
    eng::Ref<PackOpenerManager> self(&opener);
    close->AddComponent<eng::Button>().onClick.AddListener([self] {
        if (PackOpenerManager* o = self.get()) o->CloseWindow();
    });
    card->AddComponent<SlideIn>().offset = {0, -200};
    window->SetActive(false);
    opener.m_PackOpenUI = window;
}

// Reads the shop tutorial's name from the catalogue's "tutorials" settings. A missing table, a
// missing "Shop" entry or one that is not a string all give "shop". The checks run in this order
// because each needs the one before.
std::string ShopTutorialName(const ContentDatabase& content) {
    const eng::Json* tutorials = content.Settings("tutorials");
    if (tutorials && tutorials->is_object() && tutorials->contains("Shop") && (*tutorials)["Shop"].is_string())
        return (*tutorials)["Shop"].get<std::string>();
    return "shop";
}

}  // namespace

// Returns the enabled root, a child of `canvas`. The steps follow their needs: the manager and the
// TemplateOwner come before the builders that fill or use them, and enabling comes last.
eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    eng::GameObject* root = Placed(world.CreateObject("ShopScreen", canvas), widgets::Stretch());
    root->SetActive(false);  // built whole, then enabled: opening shows the first tab
    Picture(root, palette::kBacking, true);
    auto& shop = root->AddComponent<ShopUIManager>();
    // The lists' templates are the screen's own and go with it.
    root->AddComponent<eng::TemplateOwner>();
    // Read from the catalogue once, here; switching tabs only clones from these lists. Selling has
    // no list, because its rows come from the player's inventory each time the tab is shown.
    shop.m_IngredientsProductList = ProductDataList::Make(ShopUIManager::kIngredients, content);
    shop.m_SpellshardProductList = ProductDataList::Make(ShopUIManager::kSpellshards, content);
    shop.m_FamiliarProductList = ProductDataList::Make(ShopUIManager::kFamiliars, content);
    shop.m_PotionProductList = ProductDataList::Make(ShopUIManager::kPotion, content);
    shop.m_TutorialData = content.Tutorial(ShopTutorialName(content));
    // May be null at this point: ShopUIManager::Ask looks the dialog up again when this reference
    // is empty.
    shop.m_ConfirmationMessageObject = ConfirmationMessage::Instance();

    // The header: what the player reads, at the top.
    eng::GameObject* header =
        Widget(world, "ShopHeader", root, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeaderHeight}});
    Picture(header, palette::kBackingBand);
    Picture(Widget(world, "ShopHeaderEdge", header, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 8}}),
            {0.45f, 0.3f, 0.18f, 1});
    Caption(Widget(world, "ShopTitle", header, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-424, 100}}), "Shop Counter", 72,
            palette::kGold);
    eng::GameObject* purse = Widget(world, "ShopCrystals", header, {{0, 0}, {0, 0}, {0, 0}, {16, 20}, {320, 100}});
    Picture(purse, {0, 0, 0, 0.3f});
    Picture(Widget(world, "ShopCrystalIcon", purse, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {80, 80}}),
            content.Picture("crystal_icon"), eng::Color::White());
    shop.m_CrystalCount =
        &Caption(Widget(world, "ShopCrystalCount", purse, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {45, 0}, {-100, 0}}), "", 52,
                 palette::kGold);
    shop.m_CategoryTitle =
        &Caption(Widget(world, "ShopCategoryTitle", header, {{0, 0}, {1, 0}, {1, 0}, {-16, 20}, {-370, 100}}), "", 54,
                 palette::kPale);
    shop.m_CategoryTitle->alignment = eng::TextAnchor::MiddleRight;

    // The two views share the room between the header and the tabs.
    const float below = kTabBarHeight + 16, above = kHeaderHeight + 16;
    // Cuts 408 + 16 = 424 off the bottom and 320 + 16 = 336 off the top. The height shrinks by
    // their sum, 760, and the middle moves up by half the difference, 44, so each edge keeps its
    // own margin.
    const Place view{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (below - above) / 2}, {0, -(below + above)}};
    ScrollList& products = ScrollList::Create(world, root, "ProductView", view, kShopClear);
    products.spacing = 30;
    products.padding = 20;
    shop.m_ProductView = &products;
    shop.m_ProductContainer = products.content();
    ScrollList& sell = ScrollList::Create(world, root, "SellView", view, palette::kListShade);
    sell.spacing = 16;
    shop.m_ShopScrollView = &sell;
    shop.m_ShopButtonParent = sell.content();
    // Parented to the list itself and not to its content, because ShowShopCategory destroys the
    // content's children on each switch and would take this message along.
    eng::GameObject* nothing = Widget(world, "NothingToSell", &sell.gameObject(), widgets::Stretch());
    Caption(nothing, "Nothing to sell yet.\nIngredients and potions you hold are bought here.", 54,
            palette::kParchment);
    nothing->SetActive(false);
    shop.m_NothingToSell = nothing;
    sell.gameObject().SetActive(false);

    // The tile comes first because the section template stores a reference to it, through which
    // SetupSection later clones tiles.
    eng::GameObject* tile = TileTemplate(world, content);
    KeepShopTemplate(shop, tile);
    eng::GameObject* section = SectionTemplate(world, tile);
    KeepShopTemplate(shop, section);
    shop.m_SectionTemplate = section;
    eng::GameObject* item = ItemButtonTemplate(world, content);
    KeepShopTemplate(shop, item);
    shop.m_ItemButtonTemplate = item;

    BuildTabs(world, root, shop, content);
    BuildAmountPanel(world, root, shop);
    BuildPackWindow(world, root, shop, content);

    // Enabling runs ShopUIManager::OnEnable, which builds the first category at once. It needs the
    // lists, containers and templates set above: with a null template SetupCrystalButtons returns
    // early and the view stays empty.
    root->SetActive(true);
    return root;
}

}  // namespace shopscreen

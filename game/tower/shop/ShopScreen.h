// Builds the tower screen "shop" under a canvas: the header with the crystals, the product and sell views, the
// tabs along the bottom (in the thumb's reach), the sell-amount panel and the pack window, all wired to a new
// ShopUIManager and PackOpenerManager on the screen's root. Controls carry stable names for scripts and tools:
// "ShopTab_<key>", "Product_<ProductID>", "Sell_<ItemName>", "SellPotion_<name>", "SellMore", "SellLess",
// "SellAmountDone", "SellAmountBack", "PackClose".
#pragma once

class ContentDatabase;
namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace shopscreen {

eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

}  // namespace shopscreen

// A product's tile: its pictures (the template's own where the product has none), title, count text and price in
// the game's number format with the crystal picture. A tap asks whether to buy it.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class ProductData;
namespace eng {
class Image;
class InstantiateMap;
class Text;
}  // namespace eng

class ProductButton : public eng::ComponentBase<ProductButton> {
public:
    static constexpr const char* kPrefix = "Product_";  // followed by the ProductID: the tile's object name

    std::shared_ptr<ProductData> m_ProductData;
    eng::Ref<eng::Image> m_ProductIcon;
    eng::Ref<eng::Image> m_SecondaryProductIcon;
    eng::Ref<eng::Image> m_CurrencyIcon;
    const eng::Sprite* m_CrystalIcon = nullptr;
    eng::Ref<eng::Text> m_ProductName;
    eng::Ref<eng::Text> m_ProductCost;
    eng::Ref<eng::Text> m_ProductCount;

    // Shows `product` and makes the tile's tap buy it.
    void SetupButton(std::shared_ptr<ProductData> product);
    void Purchase();

    void OnInstantiated(const eng::InstantiateMap& map) override;
};

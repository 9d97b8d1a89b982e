// One entry of the pack window: the item's backing picture (transparent when it has none), its icon and name.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class InventoryItem;
class Potion;
namespace eng {
class Image;
class InstantiateMap;
class Text;
}  // namespace eng

class PackItem : public eng::ComponentBase<PackItem> {
public:
    eng::Ref<eng::Image> m_BackgroundImage;
    eng::Ref<eng::Image> m_MainIconImage;
    const eng::Sprite* m_TransparentSprite = nullptr;
    eng::Ref<eng::Text> m_ItemName;

    void Setup(const InventoryItem& item);
    void Setup(const Potion& item);

    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    void ShowBacking(bool shown);
};

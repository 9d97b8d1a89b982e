// One product section of the shop: its title and backing, and its product tiles in rows of three. The second row
// holds every tile after the third and stays hidden while it has none; the section grows to fit the rows shown.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

class SectionList;
namespace eng {
class Image;
class InstantiateMap;
class Text;
}  // namespace eng

class ShopSection : public eng::ComponentBase<ShopSection> {
public:
    static constexpr int kFirstRowTiles = 3;

    eng::Ref<eng::Text> m_SectionTitle;
    eng::ObjRef m_ProductTemplate;  // a template carrying a ProductButton
    eng::Ref<eng::Image> m_BackgroundImage;
    eng::ObjRef m_FirstRow;
    eng::ObjRef m_SecondRow;
    // The section's height with one row, and what the second row adds.
    float oneRowHeight = 0;
    float rowHeight = 0;

    void SetupSection(const SectionList& section);

    void OnInstantiated(const eng::InstantiateMap& map) override;
};

/*
 * Fills a cloned section with tiles and sizes it to its rows. SetupSection expects a fresh clone,
 * since it adds tiles without removing earlier ones, and OnInstantiated must first have pointed
 * the widget references at the clone's own children.
 */
#include "game/tower/shop/ShopSection.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/tower/shop/ProductButton.h"
#include "game/tower/shop/SectionList.h"
#include "game/ui/WidgetParts.h"

void ShopSection::SetupSection(const SectionList& section) {
    widgets::SetText(m_SectionTitle, section.SectionName);
    widgets::SetSprite(m_BackgroundImage, section.SectionBackground);
    widgets::SetShown(m_SecondRow, false);
    const eng::GameObject* original = m_ProductTemplate.get();
    eng::GameObject* first = m_FirstRow.get();
    eng::GameObject* second = m_SecondRow.get();
    if (!original || !first || !second) return;
    for (size_t i = 0; i < section.ProductIDS.size(); ++i) {
        eng::GameObject* row = first;
        // Indexes 0 to 2 go to the first row. Five products give three tiles above and two below,
        // and the first one past the third is what shows the second row.
        if (i >= static_cast<size_t>(kFirstRowTiles)) {
            second->SetActive(true);
            row = second;
        }
        eng::GameObject* tile = world().Instantiate(*original, row);
        tile->transform().localScale = {1, 1, 1};
        if (ProductButton* b = tile->GetComponent<ProductButton>()) b->SetupButton(section.ProductIDS[i]);
    }
    // Placed at once, so a picture taken this frame shows the rows laid out.
    for (eng::GameObject* row : {first, second})
        if (auto* layout = row->GetComponent<eng::HorizontalLayoutGroup>()) layout->Arrange();
    // Goes by the second row's own active flag: with 654 and 544 the section is 654 or 1198 high.
    if (auto* rect = gameObject().GetComponent<eng::RectTransform>(); rect && oneRowHeight > 0)
        rect->sizeDelta.y = oneRowHeight + (second->activeSelf() ? rowHeight : 0);
}

void ShopSection::OnInstantiated(const eng::InstantiateMap& map) {
    eng::Remap(m_SectionTitle, map);
    eng::Remap(m_BackgroundImage, map);
    eng::Remap(m_FirstRow, map);
    eng::Remap(m_SecondRow, map);
}

/*
 * Gathers one shop category from the catalogue: sections are built by SectionList::Make and kept
 * in catalogue order. The scan runs on past a match, so categories sharing a key pool their
 * sections.
 */
#include "game/tower/shop/ProductDataList.h"

#include "game/catalogue/content/ContentDatabase.h"

ProductDataList ProductDataList::Make(const std::string& key, const ContentDatabase& content) {
    ProductDataList list;
    for (const ShopCategoryDefinition& category : content.shopCategories) {
        if (category.key != key) continue;
        for (const SectionDefinition& definition : category.Sections) {
            SectionList section = SectionList::Make(definition, content);
            if (!section.ProductIDS.empty()) list.Sections.push_back(std::move(section));
        }
    }
    return list;
}

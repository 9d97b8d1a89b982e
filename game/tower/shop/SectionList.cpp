/*
 * Resolves a section definition into the picture and products the shop can show. Ids the catalogue
 * does not know, and products ProductData::Make returns nothing for, are skipped while the rest
 * keep their order.
 */
#include "game/tower/shop/SectionList.h"

#include "game/catalogue/content/ContentDatabase.h"

SectionList SectionList::Make(const SectionDefinition& definition, const ContentDatabase& content) {
    SectionList s;
    s.SectionName = definition.SectionName;
    s.SectionBackground =
        definition.SectionBackground.empty() ? nullptr : content.Picture(definition.SectionBackground);
    for (const std::string& id : definition.ProductIDS)
        if (const ProductDefinition* product = content.Product(id))
            if (auto made = ProductData::Make(*product, content)) s.ProductIDS.push_back(std::move(made));
    return s;
}

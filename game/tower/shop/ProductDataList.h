// The products of one shop category, grouped in sections in display order.
#pragma once

#include <string>
#include <vector>

#include "game/tower/shop/SectionList.h"

class ProductDataList {
public:
    std::vector<SectionList> Sections;

    // The catalogue's category `key` ("Ingredients", "Spellshards", "Familiars", "Potion"); sections left with no
    // product are dropped. Empty when the catalogue has no such category.
    static ProductDataList Make(const std::string& key, const ContentDatabase& content);
};

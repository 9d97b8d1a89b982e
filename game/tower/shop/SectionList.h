// One section of a shop category: its title, its backing picture and its products in display order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "game/tower/shop/ProductData.h"

struct SectionDefinition;

class SectionList {
public:
    std::string SectionName;
    const eng::Sprite* SectionBackground = nullptr;
    std::vector<std::shared_ptr<ProductData>> ProductIDS;

    // The section of `definition`, holding only the products the shop can deliver.
    static SectionList Make(const SectionDefinition& definition, const ContentDatabase& content);
};

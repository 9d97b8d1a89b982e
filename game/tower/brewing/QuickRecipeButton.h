// One learned recipe in the workbench's recipe list: the potion it makes, its two ingredients (faded where none is
// held) and the alterna the player has. A tap asks to brew it in one step.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct PotionRecipe;

class QuickRecipeButton : public eng::ComponentBase<QuickRecipeButton> {
public:
    // Faded and cooled, not red: a missing ingredient is something to find or pay alterna for, not a fault.
    static constexpr eng::Color kMissing{0.55f, 0.52f, 0.62f, 0.45f};

    eng::Ref<eng::Text> m_PotionName;
    eng::Ref<eng::Text> m_AlternaCount;
    eng::Ref<eng::Image> m_PotionIcon;
    eng::Ref<eng::Image> m_IngredientOne;
    eng::Ref<eng::Image> m_IngredientTwo;
    std::shared_ptr<PotionRecipe> m_Recipe;

    void SetupButton(const std::shared_ptr<PotionRecipe>& recipe);
    void OnClick();

    void OnInstantiated(const eng::InstantiateMap& map) override;
};

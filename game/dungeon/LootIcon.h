// One entry of the loot panel: the thing's picture, name, use picture and rarity colour. Exactly one kind of
// thing is shown, tested in the order item, potion, recipe, crystals, map fragments.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/loot/Loot.h"
#include "game/ui/settings/ElementMark.h"

class LootIcon : public eng::ComponentBase<LootIcon> {
public:
    eng::Ref<eng::Image> MainIcon;
    eng::Ref<eng::Image> BackgroundIcon;
    eng::Ref<eng::Image> UseIcon;
    eng::Ref<eng::Image> SpellshardColourBackground;
    std::vector<eng::Ref<eng::Image>> Backgrounds;
    eng::Ref<eng::Text> Name;
    eng::Ref<ElementMark> Mark;  // a spell shard's element, with the colour-safe palette
    eng::Color NonSpellshardColour = eng::Color::White();
    eng::Color PotionRarityColour = eng::Color::White();
    eng::Color MapFragmentRarityColour = eng::Color::White();
    eng::Color RecipeRarityColour = eng::Color::White();
    eng::Color CrystalRarityColour = eng::Color::White();
    const eng::Sprite* CrystalIcon = nullptr;
    const eng::Sprite* ShopUseIcon = nullptr;
    const eng::Sprite* MapIcon = nullptr;
    const eng::Sprite* JourneyUseIcon = nullptr;
    const eng::Sprite* TransparentSprite = nullptr;

    static constexpr const char* kRecipePrefix = "Recipe: ";

    void SetupLoot(const Loot& loot);
    // The name an entry shows for `loot` (empty for an entry that gives nothing).
    static std::string NameOf(const Loot& loot);

    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    void TintBackgrounds(eng::Color colour);
};

// One belt position of the preparation screen: the prepared potion's picture on the filled colour, or the
// transparent picture on the empty colour. Tapping a filled position takes its potion off the belt.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

class Potion;
namespace eng {
struct Sprite;
}

class PreparePotionButton : public eng::ComponentBase<PreparePotionButton> {
public:
    std::shared_ptr<Potion> m_Potion;
    eng::Ref<eng::Image> m_PotionBackground;
    eng::Color m_PotionEmptyColour{0.22f, 0.15f, 0.1f, 1};
    eng::Color m_PotionFilledColour{0.62f, 0.44f, 0.2f, 1};
    eng::Ref<eng::Image> m_PotionIcon;
    const eng::Sprite* m_TransparentSprite = nullptr;

    void SetupButton(const std::shared_ptr<Potion>& potion);
    void Unprepare();
    void OnClick();
};

// One held potion in the preparation list: its picture, name and potency, and a "prepare"/"prepared" toggle
// whose look follows whether the potion is on the belt.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Potion;

class OwnedPotionButton : public eng::ComponentBase<OwnedPotionButton> {
public:
    std::shared_ptr<Potion> m_Potion;
    eng::Ref<eng::Image> PotionIcon;
    eng::Ref<eng::Text> PotionName;
    eng::Ref<eng::Text> PotionPotency;
    eng::Ref<eng::Text> PotionPrepText;
    bool PreparedPotion = false;
    eng::Ref<eng::Image> PrepareButton;
    eng::Color PrepareColor{0.86f, 0.62f, 0.2f, 1};
    eng::Color PrepareTextColor{0.16f, 0.09f, 0.03f, 1};
    eng::Color UnPreparedColor{0.2f, 0.13f, 0.08f, 1};
    eng::Color UnPreparedTextColor{0.98f, 0.9f, 0.74f, 1};

    void SetupButton(const std::shared_ptr<Potion>& potion);
    void ClickButton();
    void SwitchLook();

    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    void ApplyLook();
};

// One effect timer on the combat screen: the icon of the running potion or spell and a fill image
// whose fill amount (0 to 1) the effect's own task sets to the elapsed share.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Image.h"

class PotionTimer : public eng::ComponentBase<PotionTimer> {
public:
    eng::Ref<eng::Image> PotionIcon;
    eng::Ref<eng::Image> TimerImage;

    // A timer made from a template points at its own icon and fill, not the template's.
    void OnInstantiated(const eng::InstantiateMap& map) override;
};

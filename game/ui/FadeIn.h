// Brings a panel in with a short fade whenever it is shown: a veil of the panel's own backing colour lies over it
// and clears. Nothing of the panel moves or is recoloured, so every button is where it stays from the first frame
// and takes its tap at once (the veil takes no touch).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

namespace eng {
class GameObject;
}

class FadeIn : public eng::ComponentBase<FadeIn> {
public:
    float duration = 0.2f;

    // Lays the veil over `panel` as its last child, so it covers everything the panel holds now; `colour` is what
    // the panel seems to rise out of.
    static FadeIn& Cover(eng::GameObject& panel, eng::Color colour);

    bool fading() const { return elapsed_ < duration; }
    // Starts the fade again from the full veil.
    void Restart();

    void OnEnable() override;
    void Update() override;

private:
    eng::Ref<eng::Image> veil_;
    float opacity_ = 1;
    float elapsed_ = 1e9f;
};

// What a panel leaves behind for a moment as it closes: a copy of its pictures and captions only, no buttons or
// logic, that fades and drifts away and then removes itself. The panel itself closes at once, as its rules say.
#pragma once

#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class PanelGhost : public eng::ComponentBase<PanelGhost> {
public:
    static constexpr float kDuration = 0.2f;

    eng::Vec2 drift{0, -60};  // canvas units it moves by as it fades
    float duration = kDuration;

    // Copies what `panel` shows under `parent` (a canvas or a widget in one) and starts its fade. A panel that
    // is hidden already leaves nothing.
    static PanelGhost* Leave(const eng::GameObject& panel, eng::GameObject* parent);
    // The same beside the panel, under its own parent.
    static PanelGhost* Leave(const eng::GameObject& panel);

    float elapsed() const { return elapsed_; }

    void Update() override;

private:
    void Fade(float t);

    eng::Vec2 rest_{};
    float elapsed_ = 0;
    // Every copied element with the opacity it had when the panel closed.
    std::vector<std::pair<eng::Ref<eng::Image>, float>> images_;
    std::vector<std::pair<eng::Ref<eng::Text>, float>> texts_;
};

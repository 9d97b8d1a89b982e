// Presses interface buttons as a finger does, in every build (the window, the page and the headless tools): a
// finger that goes down on a button holds it (shown pressed while the finger stays on it); lifting the finger on
// the same button clicks it; lifting it elsewhere, a cancelled touch, or a finger a list took for scrolling lets
// the button go without a click. Runs before the touch dispatcher.
#pragma once

#include <map>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

namespace eng {

class ButtonPresser : public ComponentBase<ButtonPresser> {
public:
    // On an object of its own that survives scene loads.
    static ButtonPresser& Install(World& world);

    int ExecutionOrder() const override { return -2000; }
    void Update() override;
    void OnDisable() override { ReleaseAll(); }

    int clicks = 0;  // buttons clicked so far, for tools and tests

private:
    void ReleaseAll();
    std::map<int, Ref<Button>> held_;  // by finger
};

}  // namespace eng

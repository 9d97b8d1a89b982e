// Makes a button click: on its button's object, it adds a listener that asks the scene's AudioManager for one
// click. Scene builders put one on every button they make (AddToButtons).
#pragma once

#include "engine/Component.h"

namespace eng {
class GameObject;
}

class ButtonAudio : public eng::ComponentBase<ButtonAudio> {
public:
    // Gives every button under `root` (itself included, templates too) a ButtonAudio if it has none.
    static void AddToButtons(eng::GameObject& root);

    void Awake() override;

private:
    int listener_ = 0;  // the handle of our listener on the button, copied with it
};

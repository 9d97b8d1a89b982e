/*
 * Routes SDL keyboard events to the focused text field and keeps SDL's text input in step with the
 * focus.
 */
#include "platform/sdl/KeyboardText.h"

#include <SDL.h>

#include "engine/World.h"
#include "engine/ui/InputField.h"

namespace plat {

bool KeyboardText::Handle(const SDL_Event& event) {
    eng::InputField* field = eng::InputField::Focused(world_);
    if (!field) return false;
    if (event.type == SDL_TEXTINPUT) {
        field->Type(event.text.text);
        return true;
    }
    if (event.type != SDL_KEYDOWN) return false;
    switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
            field->Backspace();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            field->Submit();
            return true;
        default:
            // Other keys are reported as not taken, so the caller can still use them.
            return false;
    }
}

void KeyboardText::Follow() {
    const bool wanted = eng::InputField::Focused(world_) != nullptr;
    // SDL is called only when the focus state changes, not every frame.
    if (wanted == active_) return;
    active_ = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace plat

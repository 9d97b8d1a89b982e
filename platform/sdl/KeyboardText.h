// The keyboard as a second way to type into the game's focused text field: SDL's text events add characters,
// backspace removes one, enter submits. Text input is switched on only while a field is focused, so keys typed
// elsewhere never turn into text (and a phone's keyboard is not asked for needlessly).
#pragma once

union SDL_Event;

namespace eng {
class World;
}

namespace plat {

class KeyboardText {
public:
    explicit KeyboardText(eng::World& world) : world_(world) {}
    // True when the event was keyboard text for a focused field and was taken.
    bool Handle(const SDL_Event& event);
    // Once a frame: starts or stops SDL's text input as a field gains or loses focus.
    void Follow();

private:
    eng::World& world_;
    bool active_ = true;  // SDL starts with text input on; the first Follow turns it off
};

}  // namespace plat

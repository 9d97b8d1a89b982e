// A pressable control: onClick's listeners run on a click while the button is interactable and active.
// `pressed` is the frontend's visual state between finger down and up; it does not click by itself.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace eng {

class Button final : public ComponentBase<Button> {
public:
    // The listener list of a click; listeners run in the order they were added.
    class ClickEvent {
    public:
        using Listener = std::function<void()>;
        // Returns a handle for RemoveListener.
        int AddListener(Listener listener);
        void RemoveListener(int handle);
        void RemoveAllListeners() { listeners_.clear(); }
        int listenerCount() const { return static_cast<int>(listeners_.size()); }
        // Runs every listener, whatever the button's state (scripted presses use it directly).
        void Invoke();

    private:
        struct Entry {
            int handle;
            Listener fn;
        };
        std::vector<Entry> listeners_;
        int nextHandle_ = 1;
    };

    ClickEvent onClick;
    bool interactable = true;
    bool pressed = false;

    // A press by the player: only an interactable button on an active object reacts. Returns whether it did.
    bool Click();
};

}  // namespace eng

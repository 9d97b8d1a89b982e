#include "engine/ui/Button.h"

#include <algorithm>

namespace eng {

int Button::ClickEvent::AddListener(Listener listener) {
    const int handle = nextHandle_++;
    listeners_.push_back({handle, std::move(listener)});
    return handle;
}

void Button::ClickEvent::RemoveListener(int handle) {
    std::erase_if(listeners_, [handle](const Entry& e) { return e.handle == handle; });
}

void Button::ClickEvent::Invoke() {
    // A listener may add or remove listeners, or destroy the screen; run the set as it was at the press.
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot)
        if (e.fn) e.fn();
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace eng

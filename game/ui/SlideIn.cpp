#include "game/ui/SlideIn.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"

void SlideIn::Awake() {
    if (const auto* rect = gameObject().GetComponent<eng::RectTransform>()) {
        rest_ = rect->anchoredPosition;
        hasRest_ = true;
    }
}

void SlideIn::OnEnable() {
    elapsed_ = 0;
    Place(0);
}

// Hidden half way, the panel goes back to its place: the next showing starts from there again.
void SlideIn::OnDisable() {
    elapsed_ = duration;
    Place(1);
}

void SlideIn::Update() {
    if (!sliding()) return;
    elapsed_ += world().time.deltaTime;
    Place(duration > 0 ? std::min(elapsed_ / duration, 1.0f) : 1.0f);
}

void SlideIn::Place(float t) {
    auto* rect = gameObject().GetComponent<eng::RectTransform>();
    if (!rect || !hasRest_) return;
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);  // quick at first, settling gently
    rect->anchoredPosition = rest_ + offset * (1 - eased);
}

#include "game/ui/hud/NumberPop.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

void NumberPop::Pop() {
    elapsed_ = 0;
    Apply(0);
}

void NumberPop::Update() {
    if (!popping()) return;
    elapsed_ += world().time.deltaTime;
    Apply(duration > 0 ? std::min(elapsed_ / duration, 1.0f) : 1.0f);
}

// Hidden mid-swell, the caption is put back at its own size for its next showing.
void NumberPop::OnDisable() {
    elapsed_ = duration;
    Apply(1);
}

void NumberPop::Apply(float t) {
    const float settle = (1 - t) * (1 - t);  // a quick swell that eases back
    const float s = 1 + (peakScale - 1) * settle;
    gameObject().transform().localScale = {s, s, 1};
}

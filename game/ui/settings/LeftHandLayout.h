// Mirrors the battle's spell slots and potion belt across the screen while the left-handed setting is on, and
// back when it is turned off (in the pause, mid-battle): each rect keeps its size and its distance from the edge.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"

class LeftHandLayout : public eng::ComponentBase<LeftHandLayout> {
public:
    std::vector<eng::Ref<eng::RectTransform>> mirrored;

    // The rect placed as its mirror image about the parent's vertical centre line.
    static void Mirror(eng::RectTransform& rect);

    bool isMirrored() const { return mirrored_; }

    void Start() override;
    void Update() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    bool mirrored_ = false;
};

/*
 * Walks the children in order with a running left edge, changing only x.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void HorizontalLayoutGroup::Arrange() {
    float x = paddingLeft;
    for (Transform* child : transform().children()) {
        GameObject& obj = child->gameObject();
        if (!obj.activeSelf() || obj.destroyPending()) continue;
        auto* rt = obj.GetComponent<RectTransform>();
        if (!rt) continue;
        const float width = rt->sizeDelta.x * child->localScale.x;
        // With x 10, width 100, pivot 0.5 and spacing 10, the pivot lands at 60 and the next child
        // starts at 120.
        rt->anchoredPosition.x = x + width * rt->pivot.x;
        x += width + spacing;
    }
}

}  // namespace eng

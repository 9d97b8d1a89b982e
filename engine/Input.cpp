/*
 * Only the current frame's touches are searched, so a finger without an entry counts as off the
 * UI.
 */
#include "engine/Input.h"

namespace eng {

bool Input::IsPointerOverUI(int fingerId) const {
    for (const Entry& e : touches_) {
        if (e.touch.fingerId != fingerId) continue;
        if (e.overUI) return true;
        return uiHitTest && uiHitTest(e.touch.position);
    }
    return false;
}

}  // namespace eng

// Which widget lies under a screen point: images marked as touch targets and buttons on enabled canvases,
// the top one winning (higher canvas sort order, then later in the hierarchy). Tools press buttons through here.
#pragma once

#include <string>

#include "engine/Math.h"

namespace eng {

class World;
class GameObject;
class Button;

class UIHitTest {
public:
    // The top widget object under the point, or nullptr.
    static GameObject* TopAt(const World& world, Vec2 screenPoint);
    static bool IsOverUI(const World& world, Vec2 screenPoint);
    // The button a press at the point reaches: the top widget's own, or the nearest one above it.
    static Button* ButtonAt(const World& world, Vec2 screenPoint);
    // Presses the button under the point as a finger would; false when nothing reacted.
    static bool ClickAt(const World& world, Vec2 screenPoint);
    // First button on an active object of that name, on any canvas.
    static Button* FindButton(const World& world, const std::string& name);
    // Makes input.IsPointerOverUI consult the widgets of this world.
    static void Install(World& world);
};

}  // namespace eng

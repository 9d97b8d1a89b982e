// The platform's touch state for the current frame, in the engine's convention:
// positions in screen pixels with origin bottom-left; the platform fills it before the frame's updates.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Math.h"

namespace eng {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// The platform's touch record; fields beyond the first five are passed through unchanged.
struct Touch {
    int fingerId = 0;
    Vec2 position{};
    Vec2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
    float deltaTime = 0;
    Vec2 rawPosition{};
    int tapCount = 0;
    int type = 0;
    float pressure = 0;
    float maximumPossiblePressure = 0;
    float radius = 0;
    float radiusVariance = 0;
    float altitudeAngle = 0;
    float azimuthAngle = 0;
};

class Input {
public:
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)).touch; }

    // Whether the finger is over a user-interface element: the platform's answer or the UI hit test.
    bool IsPointerOverUI(int fingerId) const;

    // A finger a widget took for a gesture of its own (a list scrolled under it): the button it went down on
    // lets it go without a click. The claim ends when that finger next goes down.
    void ClaimFinger(int fingerId) {
        if (!FingerClaimed(fingerId)) claimed_.push_back(fingerId);
    }
    bool FingerClaimed(int fingerId) const {
        return std::find(claimed_.begin(), claimed_.end(), fingerId) != claimed_.end();
    }

    // Platform side.
    void ClearTouches() { touches_.clear(); }
    void AddTouch(const Touch& t, bool overUI = false) {
        if (t.phase == TouchPhase::Began) std::erase(claimed_, t.fingerId);
        touches_.push_back({t, overUI});
    }
    // The UI layer installs this so that touches on its widgets can be recognised.
    std::function<bool(Vec2 screenPoint)> uiHitTest;

    int screenWidth = 1080;
    int screenHeight = 1920;
    // What the device keeps for itself at each edge (a notch, rounded corners, a home bar), in pixels; the
    // browser's page passes its safe-area insets, other frontends leave them at zero.
    struct Insets {
        float top = 0, right = 0, bottom = 0, left = 0;
    };
    Insets safeInsets;
    // Screen pixels per point, the unit touch sizes and text sizes are judged in (the page knows its device's
    // ratio). Zero: a screen up to 540 pixels wide counts its pixels as points, a wider one is taken as a phone
    // of 540 points.
    float pixelsPerPoint = 0;
    float PointScale() const {
        if (pixelsPerPoint > 0) return pixelsPerPoint;
        return std::max(1.0f, static_cast<float>(screenWidth) / kWidestPointScreen);
    }
    static constexpr float kWidestPointScreen = 540.0f;

private:
    struct Entry {
        Touch touch;
        bool overUI;
    };
    std::vector<Entry> touches_;
    std::vector<int> claimed_;
};

}  // namespace eng

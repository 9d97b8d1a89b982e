/*
 * Handle converts pointer events to screen positions and queues them; Fill, called once a frame,
 * turns the queue into at most one touch per finger. fingers_ holds the fingers now down, keyed by
 * where their events come from, and Fill alone adds or removes entries, so CancelAll just queues
 * cancels. SetSizes has to be up to date before Handle runs, because a queued position is not
 * converted again.
 */
#include "platform/sdl/PointerInput.h"

#include <SDL.h>

#include <algorithm>
#include <set>

namespace plat {

namespace {
// Handle clears the sign bit of touch-screen ids, so a negative key cannot collide with one.
constexpr int64_t kMouseSource = -1;
}

void PointerInput::SetSizes(int windowW, int windowH, int screenW, int screenH) {
    // At least 1, because ToScreen divides by the window size.
    windowW_ = static_cast<float>(std::max(1, windowW));
    windowH_ = static_cast<float>(std::max(1, windowH));
    screenW_ = static_cast<float>(std::max(1, screenW));
    screenH_ = static_cast<float>(std::max(1, screenH));
}

// Scales first, then flips y. With a 540 by 960 window and a 1080 by 1920 screen, (270, 240)
// becomes (540, 1440).
eng::Vec2 PointerInput::ToScreen(float x, float y) const {
    const float sx = x * screenW_ / windowW_, sy = y * screenH_ / windowH_;
    return {sx, screenH_ - sy};
}

bool PointerInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            queue_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up, kMouseSource,
                              ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            return true;
        case SDL_MOUSEMOTION:
            // Motion without the left button held is hovering and makes no touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return false;
            queue_.push_back(
                {Kind::Move, kMouseSource, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions come normalised to the window.
            const Kind kind = e.type == SDL_FINGERDOWN ? Kind::Down : e.type == SDL_FINGERUP ? Kind::Up : Kind::Move;
            // Multiplied back to window units so that ToScreen serves both mouse and fingers.
            queue_.push_back({kind, static_cast<int64_t>(e.tfinger.fingerId) & 0x7FFFFFFFFFFFFFFF,
                              ToScreen(e.tfinger.x * windowW_, e.tfinger.y * windowH_)});
            return true;
        }
        default:
            return false;
    }
}

void PointerInput::CancelAll() {
    for (const auto& [source, finger] : fingers_) queue_.push_back({Kind::Cancel, source, finger.position});
}

// The lowest number not in use: with 0 and 2 held the next finger gets 1, and a released number is
// given out again.
int PointerInput::FreeFingerId() const {
    std::set<int> used;
    for (const auto& [source, f] : fingers_) used.insert(f.id);
    int id = kMouseFinger;
    while (used.count(id)) ++id;
    return id;
}

// Two passes: queued presses and releases make their touches first, then the fingers still held
// without one get Moved or Stationary. For a Down, Move and Up queued together, the first call
// reports Began and the next reports Ended with the whole distance moved.
void PointerInput::Fill(eng::Input& input, float deltaTime) {
    struct Out {
        long order;
        eng::Touch touch;
    };
    std::vector<Out> out;
    std::set<int64_t> reported;
    std::deque<Event> later;
    // One phase per finger per frame: a finger that began or ended this frame keeps its next events for the
    // frames after, so no press, move or release is lost however quick it was.
    std::set<int64_t> closed;
    for (const Event& e : queue_) {
        // A source stays closed for the rest of the call, so its postponed events keep their
        // order.
        if (closed.count(e.source)) {
            later.push_back(e);
            continue;
        }
        auto it = fingers_.find(e.source);
        if (e.kind == Kind::Down) {
            if (it != fingers_.end()) continue;  // a second press of a held finger is noise
            Finger f;
            f.id = FreeFingerId();
            f.pressOrder = ++pressCounter_;
            f.position = f.reported = e.position;
            fingers_[e.source] = f;
            eng::Touch t;
            t.fingerId = f.id;
            t.phase = eng::TouchPhase::Began;
            t.position = t.rawPosition = e.position;
            out.push_back({f.pressOrder, t});
            reported.insert(e.source);
            closed.insert(e.source);
            continue;
        }
        if (it == fingers_.end()) continue;  // moves and releases of a finger we never saw go down
        Finger& f = it->second;
        if (e.kind == Kind::Move) {
            // Only the latest position is kept, so several moves in one frame merge into a single
            // delta.
            f.position = e.position;
            continue;
        }
        eng::Touch t;
        t.fingerId = f.id;
        t.phase = e.kind == Kind::Up ? eng::TouchPhase::Ended : eng::TouchPhase::Canceled;
        t.position = t.rawPosition = e.kind == Kind::Up ? e.position : f.position;
        // Measured from the position last reported, so moves queued earlier in this call are
        // included.
        t.deltaPosition = t.position - f.reported;
        out.push_back({f.pressOrder, t});
        // Erasing ends the life of `f`, so its order and positions have to be used before this.
        fingers_.erase(it);
        reported.insert(e.source);
        closed.insert(e.source);
    }
    queue_.swap(later);
    for (auto& [source, f] : fingers_) {
        if (reported.count(source)) continue;
        eng::Touch t;
        t.fingerId = f.id;
        t.position = t.rawPosition = f.position;
        t.deltaPosition = f.position - f.reported;
        t.phase = t.deltaPosition.SqrMagnitude() > 0 ? eng::TouchPhase::Moved : eng::TouchPhase::Stationary;
        f.reported = f.position;
        out.push_back({f.pressOrder, t});
    }
    // Ended fingers are gone from the map by now, but the order copied into each record still
    // places them.
    std::stable_sort(out.begin(), out.end(), [](const Out& a, const Out& b) { return a.order < b.order; });
    input.ClearTouches();
    for (Out& o : out) {
        o.touch.deltaTime = deltaTime;
        o.touch.tapCount = 1;
        input.AddTouch(o.touch);
    }
}

}  // namespace plat

// Turns SDL's mouse and touch-screen events into the engine's touches, one record per finger per frame: the
// left mouse button is one finger; touch-screen fingers are fingers of their own (and the mouse events SDL makes
// up from them are ignored). Positions are game-screen pixels with the origin at the bottom-left.
// A press and release inside one frame still arrive as Began then, a frame later, Ended: a quick click is a tap.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/Input.h"

union SDL_Event;

namespace plat {

class PointerInput {
public:
    static constexpr int kMouseFinger = 0;

    // The window's size in its own event coordinates and the game screen's size in pixels (they differ on
    // high-density displays and while a resize is settling).
    void SetSizes(int windowW, int windowH, int screenW, int screenH);
    // True when the event was a pointer event and was taken.
    bool Handle(const SDL_Event& event);
    // Every finger down lets go (the window lost focus, or the mouse left it with the button held).
    void CancelAll();
    // Fills this frame's touches, in the order the fingers went down.
    void Fill(eng::Input& input, float deltaTime);

    int fingersDown() const { return static_cast<int>(fingers_.size()); }

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        Kind kind;
        int64_t source;  // SDL finger id, or -1 for the mouse
        eng::Vec2 position;
    };
    struct Finger {
        int id = 0;
        long pressOrder = 0;
        eng::Vec2 position;
        eng::Vec2 reported;  // where the last filled frame put it
    };
    eng::Vec2 ToScreen(float x, float y) const;  // window coordinates (origin top-left) to screen pixels
    int FreeFingerId() const;

    std::deque<Event> queue_;
    std::map<int64_t, Finger> fingers_;
    long pressCounter_ = 0;
    float windowW_ = 540, windowH_ = 960, screenW_ = 540, screenH_ = 960;
};

}  // namespace plat

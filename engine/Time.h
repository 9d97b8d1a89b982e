// Frame timing as the game sees it: the frame's delta, time since start, real time, target frame rate, focus.
#pragma once

namespace eng {

struct Time {
    float deltaTime = 0;          // seconds of the current frame
    float time = 0;               // game seconds since start, at the beginning of the current frame
    double realtimeSinceStartup = 0;
    long long frameCount = 0;
    int targetFrameRate = -1;     // -1: platform default
    bool focused = true;
};

}  // namespace eng

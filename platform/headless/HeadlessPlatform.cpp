#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>

namespace plat {

HeadlessPlatform::HeadlessPlatform(eng::World& world, float deltaTime, int width, int height)
    : world_(world), deltaTime_(deltaTime) {
    world_.input.screenWidth = width;
    world_.input.screenHeight = height;
    // Real time follows the simulated clock, so a headless replay is exact. The clock reads the world's own
    // game time, so it stays valid when the world outlives this platform.
    eng::World* w = &world_;
    world_.SetRealClock([w] { return static_cast<double>(w->time.time); });
}

void HeadlessPlatform::Apply(const ScriptEntry& e, std::map<int, bool>& touchedThisFrame) {
    const float h = static_cast<float>(world_.input.screenHeight);
    eng::Vec2 pos{e.x, h - e.y};  // scripts use top-left origin; the engine uses bottom-left
    eng::Touch t;
    t.fingerId = e.finger;
    t.phase = e.phase;
    t.position = pos;
    t.rawPosition = pos;
    t.deltaTime = deltaTime_;
    t.tapCount = 1;
    auto it = fingers_.find(e.finger);
    long order;
    if (e.phase == eng::TouchPhase::Began || it == fingers_.end()) {
        t.deltaPosition = {};
        order = ++pressCounter_;
    } else {
        t.deltaPosition = pos - it->second.position;
        order = it->second.pressOrder;
    }
    frameTouches_.push_back({order, t, e.overUI});
    touchedThisFrame[e.finger] = true;
    if (e.phase == eng::TouchPhase::Ended || e.phase == eng::TouchPhase::Canceled)
        fingers_.erase(e.finger);
    else
        fingers_[e.finger] = {pos, e.overUI, order};
}

void HeadlessPlatform::RunFrame() {
    world_.input.ClearTouches();
    frameTouches_.clear();
    std::map<int, bool> touched;
    const auto& entries = script_.entries();
    while (nextEntry_ < entries.size() && entries[nextEntry_].frame < frame_) ++nextEntry_;  // late SetScript
    for (; nextEntry_ < entries.size() && entries[nextEntry_].frame == frame_; ++nextEntry_) {
        const ScriptEntry& e = entries[nextEntry_];
        if (e.kind == "touch") Apply(e, touched);
        else if (onCommand) onCommand(e);
    }
    std::vector<ScriptEntry> queued;
    queued.swap(queued_);
    for (const ScriptEntry& e : queued) Apply(e, touched);
    // Fingers still down that nothing moved this frame are held still.
    for (auto& [id, finger] : fingers_) {
        if (touched.count(id)) continue;
        eng::Touch t;
        t.fingerId = id;
        t.phase = eng::TouchPhase::Stationary;
        t.position = finger.position;
        t.rawPosition = finger.position;
        t.deltaTime = deltaTime_;
        t.tapCount = 1;
        frameTouches_.push_back({finger.pressOrder, t, finger.overUI});
    }
    // The platform lists touches in the order the fingers went down: index 0 is the first finger.
    std::stable_sort(frameTouches_.begin(), frameTouches_.end(),
                     [](const Pending& a, const Pending& b) { return a.pressOrder < b.pressOrder; });
    for (const Pending& p : frameTouches_) world_.input.AddTouch(p.touch, p.overUI);
    world_.Step(deltaTime_);
    ++frame_;
}

void HeadlessPlatform::RunFrames(long count) {
    for (long i = 0; i < count; ++i) RunFrame();
}

}  // namespace plat

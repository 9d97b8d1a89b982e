// The headless frontend: a fixed-step frame loop (1/60 s unless told otherwise) that feeds scripted touches
// into the world. Fingers persist between entries: a held finger reports Stationary on frames without one.
#pragma once

#include <functional>
#include <map>

#include "engine/World.h"
#include "platform/headless/TouchScript.h"

namespace plat {

class HeadlessPlatform {
public:
    explicit HeadlessPlatform(eng::World& world, float deltaTime = 1.0f / 60.0f, int width = 1080, int height = 1920);
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    void SetScript(TouchScript script) { script_ = std::move(script); nextEntry_ = 0; }
    // Command entries ("trace", "tap", "button") are handed to this before the frame's touches are filled.
    std::function<void(const ScriptEntry&)> onCommand;
    // Extra touches the game's own helpers queue for the next frame (top-left origin), e.g. a traced rune.
    void QueueTouch(const ScriptEntry& e) { queued_.push_back(e); }

    void RunFrame();
    void RunFrames(long count);
    long frame() const { return frame_; }
    float deltaTime() const { return deltaTime_; }
    double simulatedSeconds() const { return static_cast<double>(frame_) * deltaTime_; }
    eng::World& world() { return world_; }

private:
    struct Finger {
        eng::Vec2 position;
        bool overUI = false;
        long pressOrder = 0;
    };
    struct Pending {
        long pressOrder;
        eng::Touch touch;
        bool overUI;
    };
    void Apply(const ScriptEntry& e, std::map<int, bool>& touchedThisFrame);
    std::vector<Pending> frameTouches_;
    long pressCounter_ = 0;

    eng::World& world_;
    float deltaTime_;
    TouchScript script_;
    size_t nextEntry_ = 0;
    long frame_ = 0;
    std::map<int, Finger> fingers_;
    std::vector<ScriptEntry> queued_;
};

}  // namespace plat

// Plays an AnimatorController on its object, after the game's updates, by delta x speed (0 freezes it, triggers too);
// triggers wait for a transition, and events passed go to the AnimationEventReceivers on the same object.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimatorController.h"
#include "engine/AnimatorOverrideController.h"
#include "engine/Component.h"

namespace eng {

// Components that want animation events (an enemy's attack calling "AnimDamage") implement this.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& functionName) = 0;
};

class Animator : public ComponentBase<Animator> {
public:
    Animator() = default;
    // A copy plays the same controller and overrides from its default state, as a fresh animator does.
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;

    // Assigning a different controller restarts from its default state with its starting parameters.
    std::shared_ptr<const AnimatorController> controller;
    // Replacement clips; nullptr plays the controller's own. Swapping takes effect at once, in the same state.
    std::shared_ptr<const AnimatorOverrideController> overrideController;
    float speed = 1;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;  // 0 for a parameter never set

    // The current state's name on `layer` (only layer 0 exists); empty without a controller.
    std::string GetCurrentStateName(int layer = 0) const;
    bool IsInState(const std::string& stateName, int layer = 0) const;
    float GetCurrentStateTime() const;            // seconds into the current state
    const AnimationClip* GetCurrentClip() const;  // with overrides applied; nullptr without a controller
    // Enters a state at once, from its beginning; an unknown name changes nothing.
    void Play(const std::string& stateName);

    int ExecutionOrder() const override { return 1000; }
    void Update() override;
    // Moves the animation on by `seconds` of its own time (Update passes delta x speed).
    void Advance(float seconds);

private:
    bool Bind() const;  // false without a usable controller
    const AnimationClip& ClipOf(int state) const;
    void Enter(int state) const;
    bool TakeTransition();
    void Collect(const AnimationClip& clip, float from, float to, bool fromInclusive);
    void Dispatch();

    // The playing state; mutable so that queries can bind a newly assigned controller.
    mutable std::shared_ptr<const AnimatorController> bound_;
    mutable int state_ = -1;
    mutable float time_ = 0;
    mutable bool fresh_ = true;  // nothing of the current state has played yet: events at its time 0 are due
    mutable std::map<std::string, float> floats_;
    mutable std::vector<std::string> triggers_;
    std::vector<std::pair<float, std::string>> segment_;  // events of the stretch being played, by time
    std::vector<std::string> due_;                        // events of this update, in order
    bool warnedNoReceiver_ = false;
};

}  // namespace eng

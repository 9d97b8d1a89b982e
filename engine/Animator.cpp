/*
 * Moves a state machine through time and reports the clip events it passes. Update scales the
 * frame time for Advance, which takes at most one triggered transition, then spends the time
 * across loops and following states while Collect queues event names; Dispatch tells the receivers
 * last. Bind comes before any use of the playing state, because ClipOf and TakeTransition use
 * bound_ without checking it.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace eng {

namespace {
// A state chain of zero-length clips, or a clip far shorter than a frame, must not stall the frame.
constexpr int kMaxStatesPerAdvance = 16;
constexpr int kMaxLoopsPerAdvance = 64;
}  // namespace

// bound_ stays null in the copy, so its first Bind sees a new controller and starts it afresh;
// triggers and float values are not carried over.
Animator::Animator(const Animator& other)
    : ComponentBase<Animator>(other),
      controller(other.controller),
      overrideController(other.overrideController),
      speed(other.speed) {}

bool Animator::Bind() const {
    // bound_ shares ownership, so the old controller's address cannot be reused by a new one and
    // pass for the same.
    if (controller != bound_) {
        bound_ = controller;
        floats_ = bound_ ? bound_->parameters : std::map<std::string, float>{};
        triggers_.clear();
        state_ = -1;
        if (bound_) Enter(bound_->DefaultStateIndex());
    }
    // A controller edited in place may have lost the state being played.
    if (bound_ && state_ >= static_cast<int>(bound_->states.size())) Enter(bound_->DefaultStateIndex());
    return bound_ && state_ >= 0;
}

const AnimationClip& Animator::ClipOf(int state) const {
    const AnimationClip& own = bound_->states[static_cast<size_t>(state)].clip;
    return overrideController ? overrideController->Resolve(own) : own;
}

void Animator::Enter(int state) const {
    state_ = state;
    time_ = 0;
    fresh_ = true;
}

void Animator::SetTrigger(const std::string& name) {
    // Bind first: binding a newly assigned controller clears the triggers, so one added before it
    // would be lost.
    Bind();
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    Bind();
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::IsTriggerSet(const std::string& name) const {
    Bind();
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::SetFloat(const std::string& name, float value) {
    // As with triggers, a value stored before binding would be overwritten by the controller's
    // starting parameters.
    Bind();
    floats_[name] = value;
}

float Animator::GetFloat(const std::string& name) const {
    Bind();
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

std::string Animator::GetCurrentStateName(int layer) const {
    if (layer != 0 || !Bind()) return {};
    return bound_->states[static_cast<size_t>(state_)].name;
}

bool Animator::IsInState(const std::string& stateName, int layer) const {
    return Bind() && layer == 0 && bound_->states[static_cast<size_t>(state_)].name == stateName;
}

float Animator::GetCurrentStateTime() const { return Bind() ? time_ : 0.0f; }

// The pointer leads into the controller or the override set and is valid no longer than the clip
// there.
const AnimationClip* Animator::GetCurrentClip() const { return Bind() ? &ClipOf(state_) : nullptr; }

void Animator::Play(const std::string& stateName) {
    if (!Bind()) return;
    int s = bound_->FindState(stateName);
    // Triggers stay set, and events at time 0 wait for the next Advance; a transition taken there
    // first drops them.
    if (s >= 0) Enter(s);
}

void Animator::Update() {
    float seconds = world().time.deltaTime * speed;
    if (seconds > 0) Advance(seconds);
}

bool Animator::TakeTransition() {
    for (const AnimatorTransition& t : bound_->transitions) {
        auto trig = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        // A trigger that finds no usable transition stays set and is tried again at the next
        // Advance.
        if (trig == triggers_.end()) continue;
        bool holds = std::all_of(t.conditions.begin(), t.conditions.end(),
                                 [&](const AnimatorCondition& c) { return c.Holds(GetFloat(c.parameter)); });
        int target = bound_->FindState(t.state);
        if (!holds || target < 0) continue;
        triggers_.erase(trig);
        Enter(target);
        return true;
    }
    return false;
}

void Animator::Collect(const AnimationClip& clip, float from, float to, bool fromInclusive) {
    segment_.clear();
    for (const AnimationEvent& e : clip.events)
        if ((fromInclusive ? e.time >= from : e.time > from) && e.time <= to)
            segment_.emplace_back(e.time, e.functionName);
    // Clips built in code may list events out of order.
    std::stable_sort(segment_.begin(), segment_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [t, name] : segment_) due_.push_back(std::move(name));
}

void Animator::Advance(float seconds) {
    // Written as a negation so that NaN is refused too.
    if (!Bind() || !(seconds > 0)) return;
    due_.clear();
    TakeTransition();
    float left = seconds;
    // Both counts run over the whole call, not per state; time left after the 16th ended state is
    // dropped.
    for (int states = 0, loops = 0; states < kMaxStatesPerAdvance;) {
        const AnimationClip& clip = ClipOf(state_);
        const float length = std::max(clip.length, 0.0f);
        const float end = time_ + left;
        if (clip.loop && length <= 0) {  // a still pose: its events play once, on entry
            if (fresh_) Collect(clip, 0, 0, true);
            fresh_ = false;
            break;
        }
        if (end < length) {
            Collect(clip, time_, end, fresh_);
            time_ = end;
            fresh_ = false;
            break;
        }
        // A looping clip of 0.5 at 0.25, advanced by 1, plays (0.25, 0.5], then [0, 0.5], then [0,
        // 0.25] and stops at 0.25.
        Collect(clip, time_, length, fresh_);
        left = end - length;
        if (clip.loop) {
            time_ = 0;
            fresh_ = true;
            if (++loops >= kMaxLoopsPerAdvance) {
                // Skips the remaining whole loops without their events but keeps the position
                // right; length is above 0 here, as still poses left the loop earlier.
                time_ = std::fmod(left, length);
                fresh_ = false;
                break;
            }
            continue;
        }
        // The clip has ended: what is left of the frame is played in the state that follows.
        const std::string& next = bound_->states[static_cast<size_t>(state_)].next;
        int following = next.empty() ? -1 : bound_->FindState(next);
        Enter(following >= 0 ? following : bound_->DefaultStateIndex());
        ++states;
    }
    Dispatch();
}

void Animator::Dispatch() {
    if (due_.empty()) return;
    // Receivers may set triggers or swap clips while being told: the events of this update are already fixed.
    std::vector<std::string> events;
    events.swap(due_);
    std::vector<AnimationEventReceiver*> receivers;
    gameObject().GetComponents<AnimationEventReceiver>(receivers);
    if (receivers.empty()) {
        // Warns once per animator, since a looping clip would otherwise fill the log.
        if (!warnedNoReceiver_)
            LogWarning("animation event \"" + events.front() + "\" on \"" + gameObject().name() +
                       "\" has no receiver on that object");
        warnedNoReceiver_ = true;
        return;
    }
    for (const std::string& name : events)
        for (AnimationEventReceiver* r : receivers) r->OnAnimationEvent(name);
}

}  // namespace eng

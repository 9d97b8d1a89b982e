/*
 * Turns the frame's touches into button presses. One pass over the touches starts, follows and
 * ends holds, then a second drops holds whose finger is no longer reported. held_ links finger ids
 * to buttons between frames, and its refs are null-checked because a button may be gone before its
 * finger lifts.
 */
#include "engine/ui/ButtonPresser.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/UIHitTest.h"

namespace eng {

ButtonPresser& ButtonPresser::Install(World& world) {
    GameObject* obj = world.CreateObject("Frontend Buttons");
    world.DontDestroyOnLoad(obj);
    return obj->AddComponent<ButtonPresser>();
}

void ButtonPresser::ReleaseAll() {
    for (auto& [finger, button] : held_)
        if (Button* b = button.get()) b->pressed = false;
    held_.clear();
}

void ButtonPresser::Update() {
    const Input& input = world().input;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        Button* under = UIHitTest::ButtonAt(world(), t.position);
        if (t.phase == TouchPhase::Began) {
            // A finger id that begins again while still held must free its old button, or that one
            // would stay shown pressed.
            if (Button* old = held_[t.fingerId].get()) old->pressed = false;
            // A press on nothing or on a non-interactable button stores an empty hold, so sliding
            // onto a button later neither presses nor clicks it.
            held_[t.fingerId] = (under && under->interactable) ? under : nullptr;
        }
        auto it = held_.find(t.fingerId);
        if (it == held_.end()) continue;
        Button* held = it->second.get();
        if (!held) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) held_.erase(it);
            continue;
        }
        // A finger that scrolled a list lets the button go: the press was a scroll, not a tap.
        if (input.FingerClaimed(t.fingerId)) under = nullptr;
        held->pressed = under == held && t.phase != TouchPhase::Canceled;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            held->pressed = false;
            // The hold is erased before Click because a listener may disable this component, and
            // ReleaseAll would then clear held_ and invalidate the iterator.
            held_.erase(it);
            if (t.phase == TouchPhase::Ended && under == held && held->Click()) ++clicks;
        }
    }
    // A finger that vanished without lifting (its touch no longer reported) lets its button go.
    for (auto it = held_.begin(); it != held_.end();) {
        bool present = false;
        for (int i = 0; i < input.touchCount(); ++i) present = present || input.GetTouch(i).fingerId == it->first;
        if (present) {
            ++it;
            continue;
        }
        if (Button* b = it->second.get()) b->pressed = false;
        it = held_.erase(it);
    }
}

}  // namespace eng

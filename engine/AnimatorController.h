// An animator's content: states playing clips, transitions any state takes on a trigger (when their float
// conditions hold), float parameters. A non-looping state ends in its `next` state, or else the default one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Json.h"

namespace eng {

struct AnimatorCondition {
    enum class Mode { Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::Equals;
    float threshold = 0;
    bool Holds(float value) const;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    std::string next;  // where a non-looping state goes at its end; empty: the default state
};

struct AnimatorTransition {
    std::string trigger;
    std::string state;  // the state entered; a state may enter itself again (a second hit restarts "Hit")
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;                     // empty or unknown: the first state
    std::vector<AnimatorTransition> transitions;  // tried in this order; the first that applies is taken
    std::map<std::string, float> parameters;      // float parameters and their starting values

    int FindState(const std::string& stateName) const;  // -1 when there is none
    int DefaultStateIndex() const;                      // -1 without states

    // {"name", "defaultState", "states": [{"name", "clip": {...}, "next"}], "parameters": {"p": 0},
    //  "transitions": [{"trigger", "state", "conditions": [{"parameter", "mode", "threshold"}]}]}
    // with mode one of "greater", "less", "equals", "notEqual". Bad entries are logged against `source` and
    // left out (a transition to a missing state, a duplicate state name), so the result is always usable.
    static AnimatorController FromJson(const Json& j, const std::string& source);
};

}  // namespace eng

// What TouchInput asks when the finger is over an interface element: whether the touch then belongs to the
// interface alone (no tap, drag or trace). The run controller answers yes; where nothing answers, it is a touch.
#pragma once

class InterfaceTouchFilter {
public:
    virtual ~InterfaceTouchFilter() = default;
    virtual bool InterfaceKeepsTouch() const = 0;
};

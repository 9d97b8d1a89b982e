// A callback (a button's click, a hook, an after-action) that calls its owner only while the owner lives.
// Callbacks outlive the objects that register them; a call after the owner is gone does nothing.
#pragma once

#include <type_traits>
#include <utility>

#include "engine/Ref.h"

// `IfOwnerLives(this, &Class::Method)`: calls the method, with whatever the callback is given, while `owner` lives.
template <class Owner, class Method>
requires std::is_member_function_pointer_v<Method>
auto IfOwnerLives(Owner* owner, Method method) {
    eng::Ref<Owner> self(owner);
    return [self, method](auto&&... args) {
        if (Owner* o = self.get()) (o->*method)(std::forward<decltype(args)>(args)...);
    };
}

// `IfOwnerLives(this, [](Class& owner, ...) {...})`: a body written in place, given the living owner first.
template <class Owner, class Body>
requires(!std::is_member_function_pointer_v<Body>) auto IfOwnerLives(Owner* owner, Body body) {
    eng::Ref<Owner> self(owner);
    return [self, body](auto&&... args) {
        if (Owner* o = self.get()) body(*o, std::forward<decltype(args)>(args)...);
    };
}

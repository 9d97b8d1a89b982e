// How a lower room reaches the higher one that answers an interface the lower room owns: Find() gives the first
// active component of the current world that implements I, found on first use and then kept weakly, as Singleton
// keeps its instance, so a question asked every frame costs no search. Null when nothing answers.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/World.h"

template <class I>
class Implementer {
public:
    static I* Find();

private:
    // The answer last found and the component it is, valid only while that component lives in the current world.
    static inline eng::Ref<eng::Component> holder_;
    static inline I* found_ = nullptr;
};

template <class I>
I* Implementer<I>::Find() {
    eng::World* world = eng::World::CurrentOrNull();
    if (!world) return nullptr;
    if (const eng::Component* held = holder_.get(); held && &held->world() == world) return found_;
    found_ = world->template FindFirstOf<I>();
    holder_ = found_ ? dynamic_cast<eng::Component*>(found_) : nullptr;
    return found_;
}

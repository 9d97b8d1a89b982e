// A callback bound to an object and one of its methods, comparable by (object, method), with no allocation.
// Bound to a component, it also holds a weak handle: once the component is removed the call is skipped,
// so a subscriber that forgot to unsubscribe can never be called through a dangling pointer.
#pragma once

#include <type_traits>

#include "engine/Component.h"
#include "engine/World.h"

namespace eng {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;

    // Delegate<void(int)>::Bind<&Foo::Bar>(foo)
    template <auto Method, class T>
    static Delegate Bind(T* object) {
        Delegate d;
        d.object_ = object;
        d.thunk_ = [](void* o, A... args) -> R { return (static_cast<T*>(o)->*Method)(args...); };
        if constexpr (std::is_base_of_v<Component, T>) {
            d.world_ = &static_cast<Component*>(object)->world();
            d.serial_ = d.world_->serial();
            d.id_ = static_cast<Component*>(object)->Id();
        }
        return d;
    }
    // A free function (no object): equal to another delegate of the same function.
    template <R (*Function)(A...)>
    static Delegate Bind() {
        Delegate d;
        d.thunk_ = [](void*, A... args) -> R { return Function(args...); };
        return d;
    }

    bool IsBound() const { return thunk_ != nullptr; }
    // False when the bound component has been removed (or its world is gone).
    bool IsAlive() const { return thunk_ && (!world_ || (World::IsLive(world_, serial_) && world_->IsAlive(id_))); }
    R operator()(A... args) const {
        if (!IsAlive()) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        return thunk_(object_, args...);
    }
    bool operator==(const Delegate& o) const { return object_ == o.object_ && thunk_ == o.thunk_; }

private:
    void* object_ = nullptr;
    R (*thunk_)(void*, A...) = nullptr;
    World* world_ = nullptr;
    uint64_t serial_ = 0;
    ComponentId id_{};
};

}  // namespace eng

// Weak handles to scene objects and components. A handle reads as absent (null) once its target
// has been removed at the end of a frame, or once its world is gone; it never dangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/World.h"

namespace eng {

namespace detail {

// What every handle keeps: the target, the world it lives in, that world's life serial (a new world at the same
// address is another world) and the target's id (a slot reused by a later object is another target).
template <class T, class Id>
class WeakHandle {
public:
    T* get() const { return (world_ && World::IsLive(world_, serial_) && world_->IsAlive(id_)) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

protected:
    WeakHandle() = default;
    WeakHandle(T* target, World* world, Id id)
        : world_(target ? world : nullptr), serial_(world_ ? world_->serial() : 0), id_(id), ptr_(target) {}

private:
    World* world_ = nullptr;
    uint64_t serial_ = 0;
    Id id_{};
    T* ptr_ = nullptr;
};

}  // namespace detail

class ObjRef : public detail::WeakHandle<GameObject, ObjectId> {
public:
    ObjRef() = default;
    ObjRef(std::nullptr_t) {}
    // NOLINTNEXTLINE: implicit on purpose, handles are assigned from raw objects everywhere
    ObjRef(GameObject* o) : WeakHandle(o, o ? &o->world() : nullptr, o ? o->Id() : ObjectId{}) {}
    bool operator==(const ObjRef& o) const { return get() == o.get(); }
    void Reset() { *this = ObjRef(); }
};

template <class T>
class Ref : public detail::WeakHandle<T, ComponentId> {
    using Base = detail::WeakHandle<T, ComponentId>;

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // NOLINTNEXTLINE: implicit on purpose
    Ref(T* c) : Base(c, c ? &static_cast<const Component*>(c)->world() : nullptr, c ? c->Id() : ComponentId{}) {}
    // Only towards a base: a handle never turns into one of an unrelated or more derived type.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT: implicit like T* to base
    bool operator==(const Ref& o) const { return this->get() == o.get(); }
    void Reset() { *this = Ref(); }
};

// A copied component's handle into its own template, pointed at the copy of what it held (left as it is when it
// held nothing or something outside the template).
template <class T>
void Remap(Ref<T>& ref, const InstantiateMap& map) {
    if (T* c = ref.get()) ref = map.MapAs(c);
}
inline void Remap(ObjRef& ref, const InstantiateMap& map) {
    if (GameObject* o = ref.get()) ref = map.Map(o);
}

}  // namespace eng

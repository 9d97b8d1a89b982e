// Weak handles to scene objects and components. A handle reads as absent (null) once its target
// has been removed at the end of a frame, or once its world is gone; it never dangles.
#pragma once

#include "engine/World.h"

namespace eng {

class ObjRef {
public:
    ObjRef() = default;
    ObjRef(std::nullptr_t) {}
    ObjRef(GameObject* o) {  // NOLINT: implicit on purpose, handles are assigned from raw objects everywhere
        if (o) { world_ = &o->world(); serial_ = world_->serial(); id_ = o->Id(); ptr_ = o; }
    }
    GameObject* get() const {
        return (world_ && World::IsLive(world_, serial_) && world_->IsAlive(id_)) ? ptr_ : nullptr;
    }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjRef& o) const { return get() == o.get(); }
    void Reset() { *this = ObjRef(); }

private:
    World* world_ = nullptr;
    uint64_t serial_ = 0;
    ObjectId id_{};
    GameObject* ptr_ = nullptr;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* c) {  // NOLINT: implicit on purpose
        if (c) {
            world_ = &static_cast<const Component*>(c)->world();
            serial_ = world_->serial();
            id_ = c->Id();
            ptr_ = c;
        }
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    T* get() const { return (world_ && World::IsLive(world_, serial_) && world_->IsAlive(id_)) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void Reset() { *this = Ref(); }

private:
    World* world_ = nullptr;
    uint64_t serial_ = 0;
    ComponentId id_{};
    T* ptr_ = nullptr;
};

}  // namespace eng

// A weak handle kept by a shared action record. Action records are loaded once and outlive the battle's world
// (tools and tests make many worlds in one process), so a handle taken in another world reads as absent.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/Ref.h"
#include "engine/World.h"

template <class H>
class ActionRef {
public:
    using Target = std::remove_pointer_t<decltype(std::declval<H>().get())>;

    ActionRef() = default;
    ActionRef(Target* target) { Set(target); }  // NOLINT: assigned from raw objects like eng::Ref

    void Set(Target* target) {
        handle_ = H(target);
        serial_ = target ? WorldOf(*target).serial() : 0;
    }
    Target* get() const {
        eng::World* world = eng::World::CurrentOrNull();
        if (!world || serial_ == 0 || world->serial() != serial_) return nullptr;
        return handle_.get();
    }
    Target* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Target* other) const { return get() == other; }
    void Reset() { *this = ActionRef(); }

private:
    static eng::World& WorldOf(const eng::GameObject& object) { return object.world(); }
    static eng::World& WorldOf(const eng::Component& component) { return component.world(); }

    H handle_;
    uint64_t serial_ = 0;
};

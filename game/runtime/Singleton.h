// Single-instance managers: Instance() finds the one active object of the class in the loaded scenes on
// first use and caches it weakly; it never creates one. Exists() performs the same lookup.
// Usage: class HUD : public Singleton<HUD> { ... };  (Singleton also supplies the component copy.)
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/World.h"

template <class T>
class Singleton : public eng::ComponentBase<T> {
public:
    static T* Instance();
    static bool Exists() { return Instance() != nullptr; }

private:
    // The cached instance, valid only for the world it was found in.
    static inline eng::Ref<T> instance_;
    static inline uint64_t instanceWorld_ = 0;
};

template <class T>
T* Singleton<T>::Instance() {
    eng::World* world = eng::World::CurrentOrNull();
    if (!world) return nullptr;
    if (instanceWorld_ == world->serial())
        if (T* cached = instance_.get()) return cached;
    T* found = world->template FindFirst<T>();
    instance_ = found;
    instanceWorld_ = world->serial();
    return found;
}

// A behaviour attached to a scene object; the world calls its hooks.
// Awake and OnEnable run when the component first becomes active, Start before its first Update,
// OnDisable/OnDestroy on deactivation and removal. Components are copied (Clone) when a template is instantiated.
#pragma once

#include <cstdint>
#include <memory>

namespace eng {

class GameObject;
class Transform;
class World;
class InstantiateMap;

// Index + generation: a removed component's id never matches a live one again.
struct ComponentId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool operator==(const ComponentId&) const = default;
    bool IsNone() const { return index == UINT32_MAX; }
};

class Component {
public:
    Component() = default;
    Component(const Component&) : Component() {}  // copies never share identity or owner
    Component& operator=(const Component&) { return *this; }
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    ComponentId Id() const { return id_; }
    // Rises with each component the world registers: the order every find answers in.
    uint64_t creationSerial() const { return creationSerial_; }
    bool destroyPending() const { return destroyPending_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lower runs earlier each frame; equal values run in creation order.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Copy for template instantiation; use ComponentBase<T> to get it from the copy constructor.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // After a template copy: repoint references that aimed inside the template at the copy's objects.
    virtual void OnInstantiated(const InstantiateMap& /*map*/) {}

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    ComponentId id_{};
    uint64_t creationSerial_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
};

// CRTP helper: Clone() through the derived class's copy constructor.
template <class Derived, class Base = Component>
class ComponentBase : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace eng

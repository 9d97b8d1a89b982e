/*
 * Implements components, transforms and game objects, which share one tree. Transforms store only
 * local values and work out world values by walking up the parents, while each object caches
 * whether it is active in the hierarchy. Changes to that cache, and components being attached,
 * enabled or disabled, are passed on to the world.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/World.h"

namespace eng {

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !owner_->isTemplate();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner, or on a template, only the flag changes. Enabling under an inactive object
    // also just records the flag.
    if (!owner_ || owner_->isTemplate()) return;
    if (enabled && owner_->activeInHierarchy())
        owner_->world().ActivateComponent(*this);
    else if (!enabled)
        owner_->world().DeactivateComponent(*this);
}

// ---------------------------------------------------------------- Transform

Vec3 Transform::lossyScale() const {
    // Multiplies scales axis by axis and leaves rotations between the levels out of account.
    Vec3 s = localScale;
    for (Transform* p = parent_; p; p = p->parent_) s = Vec3::Scale(s, p->localScale);
    return s;
}

Quat Transform::rotation() const {
    Quat r = localRotation;
    // Each parent's rotation goes on the left, so the object's own rotation applies first and the
    // root's last.
    for (Transform* p = parent_; p; p = p->parent_) r = p->localRotation * r;
    return r;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localPosition + localRotation * Vec3::Scale(localScale, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse order, outermost parent first. With position 1, scale 2 and
    // no rotation, local 3 maps to 7, and back through (7 - 1) / 2 = 3.
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 d = localRotation.Inverse() * (inParent - localPosition);
    // An axis scaled to zero has no inverse, so it yields 0 instead of dividing by zero.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(d.x, localScale.x), safeDiv(d.y, localScale.y), safeDiv(d.z, localScale.z)};
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vec3 world) { localPosition = parent_ ? parent_->InverseTransformPoint(world) : world; }

void Transform::SetRotation(Quat world) { localRotation = parent_ ? parent_->rotation().Inverse() * world : world; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        assert(p != this && "SetParent: an object cannot become its own descendant");
    assert((!parent || parent->owner_->isTemplate() == owner_->isTemplate()) &&
           "SetParent: templates and scene objects cannot be mixed in one hierarchy");
    // The world pose must be read before parent_ changes, since it is computed through the parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 under a parent of scale 4 becomes local scale 0.5.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // Comes last because it can call into the world, which then finds both child lists and the
    // pose already updated.
    owner_->RefreshActiveInHierarchy();
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string_view name) {
    if (name_ == name) return;
    world_->Rename(*this, name);
}

bool GameObject::survivesSceneLoad() const {
    // A flag on any ancestor covers the whole branch below it.
    for (const GameObject* o = this; o; o = o->transform_.parent_ ? &o->transform_.parent_->gameObject() : nullptr)
        if (o->dontDestroyOnLoad_) return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    bool parentActive = transform_.parent_ ? transform_.parent_->owner_->activeInHierarchy_ : true;
    bool now = activeSelf_ && parentActive && !isTemplate_;
    // Stopping here also spares the children, whose state depends on this object only through the
    // cached value.
    if (now == activeInHierarchy_) return;
    // Must be stored before the recursion, as each child reads its parent's cached value.
    activeInHierarchy_ = now;
    if (now)
        world_->OnHierarchyActivated(*this);
    else
        world_->OnHierarchyDeactivated(*this);
    // Children may be re-parented by hooks, so walk by index over the current list.
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->owner_->RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // The reference outlives the move below, since only the pointer changes hands. The owner is
    // set first because world() and transform() go through it.
    Component& ref = *c;
    ref.owner_ = this;
    components_.push_back(std::move(c));
    world_->RegisterComponent(ref);
    if (activeInHierarchy_ && !isTemplate_) world_->ActivateComponent(ref);
}

Component& GameObject::AddComponentCopy(const Component& source) {
    auto c = source.Clone();
    // Component's copy constructor starts from defaults, so the flag is carried over by hand, and
    // before Attach, which may activate the copy.
    c->enabled_ = source.enabled_;
    Component& ref = *c;
    Attach(std::move(c));
    return ref;
}

}  // namespace eng

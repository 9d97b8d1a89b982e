#include "game/combat/Entity.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/EntityListener.h"
#include "game/runtime/AutoDestroyPS.h"

namespace {

bool Lists(const std::vector<Element>& list, Element element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

// Listeners are gathered before any is called: one may add or remove components as it hears.
void Publish(eng::World& world, Entity& entity, void (EntityListener::*event)(Entity&)) {
    std::vector<EntityListener*> listeners;
    world.FindAll(listeners);
    for (EntityListener* listener : listeners) (listener->*event)(entity);
}

}  // namespace

void Entity::Awake() {
    // The entity's children are activated after its root, so the look-up also sees objects not yet active.
    anim = gameObject().GetComponentInChildren<eng::Animator>(true);
    primeCollider_ = gameObject().GetComponentInChildren<eng::Collider>(true);
    health = maxHealth;
}

void Entity::OnInstantiated(const eng::InstantiateMap& map) {
    if (eng::GameObject* off = turnOffObject.get()) turnOffObject = map.Map(off);
    isDead_ = false;
    isPaused_ = false;
}

float Entity::ScaledDamage(float damage, Element damageType) const {
    // All is an ordinary entry here: only an entry All matches a hit of element All.
    if (Lists(immunities, damageType)) return 0;
    if (Lists(resistances, damageType)) return damage * 0.5f;
    if (Lists(vulnerabilities, damageType)) return damage * 1.5f;
    return damage;
}

void Entity::Damage(float damage, Element damageType) {
    health -= ScaledDamage(damage, damageType);
    // An empty health bar on a living enemy reads as a fault to the player: health 0 is dead.
    if (health <= 0 && !isDead_) {
        isDead_ = true;
        health = 0;
        Kill();
    }
    Publish(world(), *this, &EntityListener::OnEntityDamaged);
}

void Entity::Kill() {
    std::vector<eng::Collider*> colliders;
    gameObject().GetComponentsInChildren<eng::Collider>(colliders, true);
    for (eng::Collider* c : colliders) c->SetEnabled(false);

    // A lingering effect on the body finishes on its own instead of vanishing with it.
    if (auto* effect = gameObject().GetComponentInChildren<AutoDestroyPS>(true))
        effect->transform().SetParent(nullptr, true);

    if (eng::GameObject* off = turnOffObject.get()) off->SetActive(false);
    if (eng::Animator* a = anim.get()) a->SetTrigger("die");
    if (eng::GameObject* effect = deathEffect.get())
        world().Instantiate(*effect, deathEffectSpawnOffset, eng::Quat::Identity());

    // The only way a death reaches the run (and the HUD): once per entity, after the body has gone quiet.
    Publish(world(), *this, &EntityListener::OnEntityKilled);
}

eng::Vec3 Entity::Center() const {
    eng::Collider* c = primeCollider_.get();
    if (!c) return {};
    return gameObject().transform().position() + c->bounds().center;
}

void Entity::Pause(bool pause) {
    isPaused_ = pause;
    if (eng::Animator* a = anim.get()) a->speed = pause ? 0.0f : 1.0f;
}

void Entity::CaptureRenderers(std::vector<eng::Ref<eng::MeshRenderer>>& renderers, std::vector<eng::Color>& colours) {
    renderers.clear();
    colours.clear();
    std::vector<eng::MeshRenderer*> found;
    gameObject().GetComponentsInChildren<eng::MeshRenderer>(found);
    for (eng::MeshRenderer* r : found) {
        renderers.emplace_back(r);
        colours.push_back(r->material().color());
    }
}

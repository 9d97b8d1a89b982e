// Anything the player can hit in a dungeon room: health, element lists, loot type; dies once, when its health
// reaches zero or less. Each hit and the death are published to every EntityListener (the run takes the loot type from
// the death); the entity calls no one.
#pragma once

#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"
#include "game/catalogue/Element.h"
#include "game/catalogue/loot/LootType.h"

namespace eng {
class Animator;
}

class Entity : public eng::Component {
public:
    std::string entityName;
    eng::Ref<eng::Animator> anim;  // the first animation controller among the entity's objects
    float health = 10;
    float maxHealth = 10;
    std::vector<Element> resistances;
    std::vector<Element> immunities;
    std::vector<Element> vulnerabilities;
    float baseAttackDamage = 1;
    float baseAttackFrequency = 4;  // seconds between blows; an obstacle's hint period
    Element baseAttackElement = Element::Arcane;
    eng::ObjRef deathEffect;             // effect template, may be absent
    eng::Vec3 deathEffectSpawnOffset{};  // a world position, not relative to the entity
    ::LootType lootType = ::LootType::Basic;
    eng::ObjRef turnOffObject;
    bool staysTillLoad = false;
    bool inPlaceChest = false;

    virtual void Damage(float damage, Element damageType);
    virtual void Pause(bool pause);

    bool isDead() const { return isDead_; }
    bool isPaused() const { return isPaused_; }
    // The point spells and missiles aim at: the object's world position plus the collider's world box centre.
    eng::Vec3 Center() const;
    eng::Collider* PrimeCollider() const { return primeCollider_.get(); }

    void Awake() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;

protected:
    // Runs once, from Damage, when the entity dies.
    virtual void Kill();
    // The damage after exactly one of immunity, resistance or vulnerability.
    float ScaledDamage(float damage, Element damageType) const;
    // Every mesh renderer among the entity's objects and its own material colour now, for the hit flash.
    void CaptureRenderers(std::vector<eng::Ref<eng::MeshRenderer>>& renderers, std::vector<eng::Color>& colours);

private:
    eng::Ref<eng::Collider> primeCollider_;
    bool isDead_ = false;
    bool isPaused_ = false;
};

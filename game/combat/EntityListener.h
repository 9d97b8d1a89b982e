// What the battle publishes about its entities: every hit, once the health has changed, and the one death. Every
// active component of the world that implements this hears both, in creation order (the run turns a death into
// loot, the HUD's feed shows the health); an entity knows none of them.
#pragma once

class Entity;

class EntityListener {
public:
    virtual ~EntityListener() = default;
    virtual void OnEntityDamaged(Entity&) {}
    virtual void OnEntityKilled(Entity&) {}
};

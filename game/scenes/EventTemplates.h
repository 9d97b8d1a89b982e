// Builds the template objects a run places in its rooms (enemies, bosses, obstacles, the boss altar, room
// surroundings, death effects) from the content definitions, once per world, and hands them out by name.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/AnimatorController.h"
#include "engine/Ref.h"
#include "game/catalogue/content/ContentDefinitions.h"
#include "game/fx/MonsterAudioData.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng
class ContentDatabase;
class DungeonSet;

class EventTemplates {
public:
    // The layer every entity collider lies on, so taps and missiles find it.
    static constexpr const char* kTouchableLayer = "Touchable";

    EventTemplates(eng::World& world, const ContentDatabase& content);

    // The template of an enemy, boss or obstacle by its content name; null (and a log line) when unknown.
    eng::GameObject* Event(const std::string& name);
    eng::GameObject* Room(const std::string& name);
    eng::GameObject* Altar();
    // A death or summoning effect that removes itself once its particles are done; null for "" or unknown.
    eng::GameObject* Effect(const std::string& name);

    // Points a dungeon set's template references at this world's templates, built from its content names.
    void FillDungeonSet(DungeonSet& set);

    // The animation states of an entity: "Idle" (resting, loops), "Attack" (the blow's AnimDamage event at
    // attackEventTime), "Hit", "Die" (then holding still in "Dead"); triggers "attack", "hit", "die".
    static std::shared_ptr<const eng::AnimatorController> Controller(const AnimationDefinition& animation,
                                                                     const std::string& name);
    // The sound lists with each clip looked up in the content; unknown clips are left out with a log line.
    static std::shared_ptr<const MonsterAudioData> Sounds(const MonsterSoundsDefinition& sounds,
                                                          const ContentDatabase& content, const std::string& owner);

private:
    eng::GameObject* BuildEntity(const EnemyDefinition& def);
    eng::GameObject* BuildRoom(const RoomDefinition& def);
    eng::GameObject* BuildBossAltar();
    eng::GameObject* BuildEffect(const EffectDefinition& def);
    void AddEye(eng::GameObject& model, const EyeDefinition& eye, int index);

    eng::World& world_;
    const ContentDatabase& content_;
    std::map<std::string, eng::ObjRef> events_;
    std::map<std::string, eng::ObjRef> rooms_;
    std::map<std::string, eng::ObjRef> effects_;
    eng::ObjRef altar_;
};

/*
 * Turns the content's definitions of enemies, obstacles, rooms and effects into templates that the
 * run can copy. Each public getter works in the same way: it returns the template built before, or
 * else looks up the definition, builds the template and remembers it by name. FillDungeonSet uses
 * these getters to replace a dungeon's lists of names with templates. Building an entity draws on
 * the effect getter too, so creatures that die with the same effect share one template.
 */
#include "game/scenes/EventTemplates.h"

#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/BossAltar.h"
#include "game/combat/Enemy.h"
#include "game/combat/EyeHandler.h"
#include "game/combat/Obstacle.h"
#include "game/combat/TerraTerra.h"
#include "game/runtime/AutoDestroyPS.h"
#include "game/ui/WidgetParts.h"

namespace {

// Used here to tell the reader of a warning where to look; nothing in this code opens it.
constexpr const char* kEnemiesFile = "enemies.json";

// The altar has no definition of its own; the settings section "bossAltar" may name its picture and effect.
constexpr const char* kAltarPicture = "boss_altar";
constexpr const char* kAltarShardFrame = "item_backing";

// Falls back in silence when the section is missing or no object, or when the key is absent or no
// text. The tests run in that order because each relies on the one before.
std::string SettingText(const eng::Json* section, const char* key, const std::string& fallback) {
    if (!section || !section->is_object() || !section->contains(key) || !(*section)[key].is_string()) return fallback;
    return (*section)[key].get<std::string>();
}

eng::AnimationClip Clip(const std::string& name, float length, bool loop) {
    eng::AnimationClip clip;
    clip.name = name;
    // A length of zero or less becomes 0.01 seconds, so even an animation the content leaves out
    // has some time to play. A hit of 0 seconds still passes through its state.
    clip.length = length > 0 ? length : 0.01f;
    clip.loop = loop;
    return clip;
}

// The next state is the one to enter when the clip has ended. Here only "Die" names one.
eng::AnimatorState State(const std::string& name, eng::AnimationClip clip, const std::string& next = "") {
    eng::AnimatorState s;
    s.name = name;
    s.clip = std::move(clip);
    s.next = next;
    return s;
}

// Copies what enemies and obstacles have in common; the flash and the sounds are set by
// BuildEntity. Health and its maximum come from the same number, so an entity starts unhurt.
void Apply(Entity& entity, const EnemyDefinition& def) {
    entity.entityName = def.entityName;
    entity.maxHealth = def.health;
    entity.health = def.health;
    entity.resistances = def.resistances;
    entity.immunities = def.immunities;
    entity.vulnerabilities = def.vulnerabilities;
    entity.baseAttackDamage = def.attackDamage;
    entity.baseAttackFrequency = def.attackPeriod;
    entity.baseAttackElement = def.attackElement;
    entity.deathEffectSpawnOffset = def.deathEffectSpawnOffset;
    entity.lootType = def.lootType;
    entity.staysTillLoad = def.staysTillLoad;
    entity.inPlaceChest = def.inPlaceChest;
}

// Makes a new material at each call, so tinting one picture leaves others with the same look
// alone. The renderer is returned because AddEye goes on to change its material.
eng::MeshRenderer& Picture(eng::GameObject& obj, const std::string& look, eng::Color colour = eng::Color::White()) {
    auto& renderer = obj.AddComponent<eng::MeshRenderer>();
    renderer.look = look;
    auto material = std::make_shared<eng::Material>();
    material->name = look;
    material->SetColor(colour);
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

}  // namespace

// Nothing is built yet: a template costs nothing until it is first asked for.
EventTemplates::EventTemplates(eng::World& world, const ContentDatabase& content) : world_(world), content_(content) {}

// Serves enemies and obstacles alike, since both are defined as enemies in the content. A name
// that is not found is not remembered as such, so asking again warns again. Callers must be ready
// for null.
eng::GameObject* EventTemplates::Event(const std::string& name) {
    if (eng::GameObject* built = events_[name].get()) return built;
    const EnemyDefinition* def = content_.Enemy(name);
    if (!def) {
        eng::LogWarning(std::string(kEnemiesFile) + ": no enemy or obstacle named \"" + name + "\"");
        return nullptr;
    }
    eng::GameObject* t = BuildEntity(*def);
    // Stored only after the build has succeeded, so the next call returns this same template.
    events_[name] = t;
    return t;
}

// Rooms are kept apart from the events, so a room and an enemy may bear the same name.
eng::GameObject* EventTemplates::Room(const std::string& name) {
    if (eng::GameObject* built = rooms_[name].get()) return built;
    const RoomDefinition* def = content_.Room(name);
    if (!def) {
        eng::LogWarning(std::string(kEnemiesFile) + ": no room named \"" + name + "\"");
        return nullptr;
    }
    eng::GameObject* t = BuildRoom(*def);
    rooms_[name] = t;
    return t;
}

// There is one altar for all dungeons. It has built-in fallbacks for its texts, so unlike the
// getters by name it does not return null for want of a definition.
eng::GameObject* EventTemplates::Altar() {
    if (eng::GameObject* built = altar_.get()) return built;
    eng::GameObject* t = BuildBossAltar();
    altar_ = t;
    return t;
}

eng::GameObject* EventTemplates::Effect(const std::string& name) {
    // An empty name means that no effect is wanted and is no mistake, so it gives null without a
    // warning.
    if (name.empty()) return nullptr;
    if (eng::GameObject* built = effects_[name].get()) return built;
    const EffectDefinition* def = content_.Effect(name);
    if (!def) {
        eng::LogWarning(std::string("effects.json: no effect named \"") + name + "\"");
        return nullptr;
    }
    eng::GameObject* t = BuildEffect(*def);
    effects_[name] = t;
    return t;
}

// May be called again for the same set, since the lists are emptied before they are filled. An
// empty boss or end room name leaves that template null.
void EventTemplates::FillDungeonSet(DungeonSet& set) {
    set.BossTemplate = set.BossName.empty() ? nullptr : Event(set.BossName);
    set.EndRoomTemplate = set.EndRoomName.empty() ? nullptr : Room(set.EndRoomName);
    // Unknown names are dropped, so positions in the two lists need not agree: of "A", "X", "B"
    // with "X" unknown, the templates are A and B, and B moves from place 2 to 1. A name listed
    // twice stays twice, with the same template both times.
    auto fill = [](std::vector<eng::ObjRef>& out, const std::vector<std::string>& names, auto make) {
        out.clear();
        for (const std::string& n : names)
            if (eng::GameObject* t = make(n)) out.emplace_back(t);
    };
    fill(set.EnemyTemplates, set.EnemyNames, [this](const std::string& n) { return Event(n); });
    fill(set.ObstacleTemplates, set.ObstacleNames, [this](const std::string& n) { return Event(n); });
    fill(set.RoomTemplates, set.RoomNames, [this](const std::string& n) { return Room(n); });
}

// Gives every creature the same five states and triggers; only the lengths and the moment of the
// blow differ. The triggers are written in small letters, the states with a capital.
std::shared_ptr<const eng::AnimatorController> EventTemplates::Controller(const AnimationDefinition& animation,
                                                                          const std::string& name) {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = name;
    c->defaultState = "Idle";
    eng::AnimationClip attack = Clip("Attack", animation.attack, false);
    // An event past the clip's end would never fire, and the blow would never land.
    float blow = eng::Clamp(animation.attackEventTime, 0.0f, attack.length);
    // With an attack of 0.8 seconds and an event time of 1.2, the blow falls at 0.8; a negative
    // time falls at 0. The event must be added before the clip is moved into its state below.
    attack.events.push_back({blow, "AnimDamage"});
    c->states.push_back(State("Idle", Clip("Idle", animation.idle, true)));
    c->states.push_back(State("Attack", std::move(attack)));
    c->states.push_back(State("Hit", Clip("Hit", animation.hit, false)));
    // Dying plays once and passes to "Dead", which loops and has no next state, so the body does
    // not rise again by itself.
    c->states.push_back(State("Die", Clip("Die", animation.die, false), "Dead"));
    c->states.push_back(State("Dead", Clip("Dead", 1, true)));
    c->transitions.push_back({"die", "Die", {}});
    c->transitions.push_back({"attack", "Attack", {}});
    c->transitions.push_back({"hit", "Hit", {}});
    // Declared with a starting value, so the parameter exists before anything sets it.
    c->parameters["hit_random"] = 0;
    return c;
}

// Resolves the four lists of names into clips. A name without a sound is reported with its owner
// and left out, so a list can end up shorter than the content's, or empty.
std::shared_ptr<const MonsterAudioData> EventTemplates::Sounds(const MonsterSoundsDefinition& sounds,
                                                               const ContentDatabase& content,
                                                               const std::string& owner) {
    auto data = std::make_shared<MonsterAudioData>();
    data->pitch = sounds.pitch;
    auto resolve = [&](const std::vector<std::string>& names, std::vector<const eng::AudioClip*>& out) {
        for (const std::string& n : names) {
            if (const eng::AudioClip* clip = content.Sound(n))
                out.push_back(clip);
            else
                eng::LogWarning(std::string(kEnemiesFile) + ": " + owner + ": no sound named \"" + n + "\"");
        }
    };
    resolve(sounds.hitclips, data->hitclips);
    resolve(sounds.heavyhitclips, data->heavyhitclips);
    resolve(sounds.deathclips, data->deathclips);
    resolve(sounds.attackClips, data->attackClips);
    return data;
}

// Builds three levels. The root carries the entity and is what the run places, the model below it
// holds the scale and the turn, and the body holds the picture, the collider and the animator. So
// the run can place and turn the root without undoing the content's scale.
eng::GameObject* EventTemplates::BuildEntity(const EnemyDefinition& def) {
    eng::GameObject* root = world_.CreateTemplate(def.name);
    root->SetLayer(kTouchableLayer);
    Entity* entity = nullptr;
    Enemy* enemy = nullptr;
    // The kind chooses the component. An obstacle gets no sounds here, as the sound data is given
    // to enemies only.
    if (def.kind == "Obstacle") {
        auto& o = root->AddComponent<Obstacle>();
        o.flashTime = def.flashTime;
        o.flashColour = def.flashColour;
        entity = &o;
    } else {
        // An empty or misspelt kind is reported, and the creature still appears as a plain enemy.
        if (def.kind != "Enemy" && def.kind != "TerraTerra")
            eng::LogWarning(std::string(kEnemiesFile) + ": " + def.name + ": unknown kind \"" + def.kind +
                            "\"; built as an enemy");
        enemy = def.kind == "TerraTerra" ? &root->AddComponent<TerraTerra>() : &root->AddComponent<Enemy>();
        enemy->flashTime = def.flashTime;
        enemy->flashColour = def.flashColour;
        enemy->monsterAudioData = Sounds(def.sounds, content_, def.name);
        entity = enemy;
    }
    Apply(*entity, def);
    // Null when the definition names no effect or an unknown one; the entity is built all the
    // same.
    entity->deathEffect = Effect(def.deathEffect);

    // Content draws a body as the player sees it. The run turns enemies about to face the player when it
    // places them, so an enemy's model is built facing away; obstacles are placed as they are.
    eng::GameObject* model = world_.CreateTemplate("Model", root);
    model->transform().localScale = def.scale;
    if (enemy) model->transform().localRotation = eng::Quat::AngleAxis(180, eng::Vec3::Up());

    eng::GameObject* body = world_.CreateTemplate("Body", model);
    // The collider sits on this object, so it needs the touchable layer as well as the root.
    body->SetLayer(kTouchableLayer);
    // Half a unit up, the collider of height 1 reaches from 0 to 1 and stands on the ground. The
    // model's scale applies to this offset too, so at scale 2 it reaches from 0 to 2 and still
    // stands.
    body->transform().localPosition = {0, 0.5f, 0};
    Picture(*body, def.picture);
    auto& collider = body->AddComponent<eng::BoxCollider>();
    collider.size = {1, 1, 0.5f};
    auto& animator = body->AddComponent<eng::Animator>();
    animator.controller = Controller(def.animation, def.name);

    // The eyes hang on the model beside the body, so they take its scale and turn, and their
    // positions are measured from the model.
    for (size_t i = 0; i < def.eyes.size(); ++i) AddEye(*model, def.eyes[i], static_cast<int>(i));
    return root;
}

void EventTemplates::AddEye(eng::GameObject& model, const EyeDefinition& eye, int index) {
    eng::GameObject* obj = world_.CreateTemplate("Eye " + std::to_string(index), &model);
    obj->transform().localPosition = eye.position;
    obj->transform().localScale = {eye.size, eye.size, eye.size};
    eng::MeshRenderer& renderer = Picture(*obj, eye.picture);
    // The material shows one cell of the flipbook; the eye moves the offset from cell to cell.
    auto material = std::make_shared<eng::Material>(renderer.sharedMaterial());
    // A flipbook of 4 columns and 2 rows gives a scale of (0.25, 0.5), one cell. The test avoids
    // dividing by zero; without a grid the texture scale stays as it was.
    if (eye.columns > 0 && eye.rows > 0)
        material->SetTextureScale("_MainTex",
                                  {1.0f / static_cast<float>(eye.columns), 1.0f / static_cast<float>(eye.rows)});
    renderer.SetSharedMaterial(std::move(material));

    auto& handler = obj->AddComponent<EyeHandler>();
    handler.flipbookGrid = {eye.columns, eye.rows};
    // Patterns and their cards keep the content's order.
    for (const EyePatternDefinition& p : eye.patterns) {
        EyeHandler::EyePattern pattern;
        pattern.id = p.id;
        pattern.iterations = p.iterations;
        for (const EyeCardDefinition& c : p.cards) pattern.cards.push_back({c.flipNumber, c.duration});
        handler.patterns.push_back(std::move(pattern));
    }
}

// A room is a back wall, a floor and its props, and the room's light tints them all.
eng::GameObject* EventTemplates::BuildRoom(const RoomDefinition& def) {
    eng::GameObject* root = world_.CreateTemplate(def.name);
    eng::GameObject* wall = world_.CreateTemplate("Wall", root);
    wall->transform().localPosition = {0, 3, 3};
    wall->transform().localScale = {8, 10, 1};
    Picture(*wall, def.picture, def.light);
    eng::GameObject* floor = world_.CreateTemplate("Floor", root);
    // The picture stands upright by nature; a quarter turn lays it flat.
    floor->transform().localRotation = eng::Quat::AngleAxis(90, eng::Vec3::Right());
    floor->transform().localScale = {8, 6, 1};
    Picture(*floor, def.floor, def.light);
    // Props stand along the side walls, alternating left and right from the front.
    for (size_t i = 0; i < def.props.size(); ++i) {
        eng::GameObject* prop = world_.CreateTemplate("Prop " + std::to_string(i), root);
        float side = (i % 2 == 0) ? -1.0f : 1.0f;
        // The whole-number division puts two props at each depth: props 0 and 1 stand at 0.5, 2
        // and 3 at 1.7, 4 and 5 at 2.9. The wall stands at 3, so those three pairs are in front of
        // it.
        float depth = 0.5f + static_cast<float>(i / 2) * 1.2f;
        prop->transform().localPosition = {side * 2.2f, 0.5f, depth};
        Picture(*prop, def.props[i], def.light);
    }
    return root;
}

// The section may be missing altogether; SettingText then gives the fallbacks, and the altar has
// no summoning effect.
eng::GameObject* EventTemplates::BuildBossAltar() {
    const eng::Json* settings = content_.Settings("bossAltar");
    eng::GameObject* root = world_.CreateTemplate("Boss Altar");
    root->SetLayer(kTouchableLayer);
    auto& altar = root->AddComponent<::BossAltar>();
    altar.entityName = "Boss Altar";
    // Spells and missiles still fly at the altar; it must not die of them, or the boss would never come.
    altar.immunities = {Element::Arcane, Element::Fire, Element::Water,     Element::Earth,
                        Element::Wind,   Element::All,  Element::Lightning, Element::Ice};
    altar.deathEffect = Effect(SettingText(settings, "summonEffect", ""));

    eng::GameObject* body = world_.CreateTemplate("Body", root);
    body->SetLayer(kTouchableLayer);
    body->transform().localPosition = {0, 0.5f, 0};
    Picture(*body, SettingText(settings, "picture", kAltarPicture));
    body->AddComponent<eng::BoxCollider>().size = {1, 1, 0.5f};

    // The control: the shard's picture on a press-button, just above the battle's slots on any phone.
    eng::GameObject* canvasObj = world_.CreateTemplate("Altar Canvas", root);
    canvasObj->AddComponent<eng::RectTransform>().StretchToParent();
    widgets::PortraitCanvas(canvasObj, 5);
    eng::GameObject* buttonObj = world_.CreateTemplate("Summon Boss", canvasObj);
    auto& rect = buttonObj->AddComponent<eng::RectTransform>();
    // Both anchors lie on one point, so the size below is the button's real size and does not
    // stretch with the screen.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.45f};
    rect.sizeDelta = {280, 280};
    auto& frame = buttonObj->AddComponent<eng::Image>();
    frame.sprite = content_.Picture(SettingText(settings, "frame", kAltarShardFrame));
    altar.summonButton = &buttonObj->AddComponent<eng::Button>();
    eng::GameObject* iconObj = world_.CreateTemplate("Boss Shard Icon", buttonObj);
    iconObj->AddComponent<eng::RectTransform>().StretchToParent();
    auto& icon = iconObj->AddComponent<eng::Image>();
    // The icon covers the whole button, so it must let presses through to the button beneath.
    icon.raycastTarget = false;
    // The icon gets no sprite here; the altar holds it and can set one.
    altar.BossShardIcon = &icon;
    return root;
}

// Unlike the dungeon's own effects, these also use the definition's offset and burst.
eng::GameObject* EventTemplates::BuildEffect(const EffectDefinition& def) {
    eng::GameObject* t = world_.CreateTemplate(def.name);
    t->transform().localPosition = def.offset;
    auto& ps = t->AddComponent<eng::ParticleSystem>();
    ps.duration = def.duration;
    ps.startLifetime = def.startLifetime;
    ps.startSpeed = def.startSpeed;
    ps.startSize = def.startSize;
    ps.startColor = def.startColor;
    ps.maxParticles = def.maxParticles;
    ps.looping = def.looping;
    ps.look = def.look;
    // The particle system has no burst of its own: a burst is spread over the effect's showing instead.
    ps.emissionRate = def.emissionRate;
    // A burst of 30 over 0.5 seconds adds 60 particles a second, so a rate of 10 becomes 70. With
    // no duration there is nothing to spread it over, and the plain rate stays.
    if (def.burst > 0 && def.duration > 0) ps.emissionRate += static_cast<float>(def.burst) / def.duration;
    // Ends the copy once its particles are done. PooledItem is left at its default here, whereas
    // the dungeon's pooled effects set it.
    t->AddComponent<AutoDestroyPS>();
    return t;
}

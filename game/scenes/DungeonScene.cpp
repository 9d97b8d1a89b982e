#include "game/scenes/DungeonScene.h"

#include <string>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/LineRenderer.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/catalogue/ContentDatabase.h"
#include "game/catalogue/SpellBook.h"
#include "game/combat/Enemy.h"
#include "game/combat/PlayerWizard.h"
#include "game/runtime/AutoDestroyPS.h"
#include "game/runtime/PoolManager.h"
#include "game/runtime/TouchInput.h"
#include "game/scenes/EventTemplates.h"
#include "game/scenes/RunBuilder.h"
#include "game/scenes/SceneNames.h"
#include "game/ui/HUD.h"
#include "game/ui/HudBuilder.h"

namespace {

const char* kSource = "settings.json";
const char* kSceneFile = "scene_dungeon.json";

// Settings are designers' data: a value of the wrong form is logged and the default stays.
class Section {
public:
    Section(const eng::Json* json, std::string name, std::string file = kSource)
        : json_(json), name_(std::move(name)), file_(std::move(file)) {}

    const eng::Json* Find(const char* key) const {
        if (!json_ || !json_->is_object()) return nullptr;
        auto it = json_->find(key);
        return it == json_->end() ? nullptr : &*it;
    }
    Section Child(const char* key) const { return Section(Find(key), name_.empty() ? key : name_ + "." + key, file_); }

    void Read(const char* key, float& value) const {
        if (const eng::Json* j = Find(key)) {
            if (j->is_number())
                value = j->get<float>();
            else
                Warn(key, "a number");
        }
    }
    void Read(const char* key, int32_t& value) const {
        if (const eng::Json* j = Find(key)) {
            if (j->is_number_integer())
                value = j->get<int32_t>();
            else
                Warn(key, "a whole number");
        }
    }
    void Read(const char* key, eng::Vec3& value) const {
        if (const eng::Json* j = Find(key)) {
            if (IsNumbers(*j, 3, 3))
                value = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()};
            else
                Warn(key, "three numbers");
        }
    }
    std::string Text(const char* key) const {
        if (const eng::Json* j = Find(key)) {
            if (j->is_string()) return j->get<std::string>();
            Warn(key, "a text");
        }
        return "";
    }
    // [r, g, b] or [r, g, b, a].
    static bool ToColour(const eng::Json& j, eng::Color& out) {
        if (!IsNumbers(j, 3, 4)) return false;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f};
        return true;
    }
    void Read(const char* key, eng::Color& value) const {
        if (const eng::Json* j = Find(key))
            if (!ToColour(*j, value)) Warn(key, "a colour of three or four numbers");
    }
    void Warn(const std::string& key, const char* what) const {
        eng::LogWarning(file_ + ": " + name_ + "." + key + ": must be " + what + "; the default stays");
    }
    const eng::Json* json() const { return json_; }

private:
    static bool IsNumbers(const eng::Json& j, size_t min, size_t max) {
        if (!j.is_array() || j.size() < min || j.size() > max) return false;
        for (const eng::Json& v : j)
            if (!v.is_number()) return false;
        return true;
    }
    const eng::Json* json_;
    std::string name_;
    std::string file_;
};

void Configure(eng::ParticleSystem& ps, const EffectDefinition& def) {
    ps.duration = def.duration;
    ps.startLifetime = def.startLifetime;
    ps.startSpeed = def.startSpeed;
    ps.startSize = def.startSize;
    ps.startColor = def.startColor;
    ps.emissionRate = def.emissionRate;
    ps.maxParticles = def.maxParticles;
    ps.looping = def.looping;
    ps.look = def.look;
}

// A pooled effect goes back to its pool by itself once its particles are done.
eng::GameObject* EffectTemplate(eng::World& world, const ContentDatabase& content, const std::string& effect,
                                const std::string& name, bool returnsItself) {
    eng::GameObject* t = world.CreateTemplate(name);
    auto& ps = t->AddComponent<eng::ParticleSystem>();
    if (const EffectDefinition* def = content.Effect(effect))
        Configure(ps, *def);
    else if (!effect.empty())
        eng::LogWarning(std::string(kSource) + ": pools: no effect named \"" + effect + "\"");
    if (returnsItself) t->AddComponent<AutoDestroyPS>().PooledItem = true;
    return t;
}

eng::ParticleSystem* SceneEffect(eng::World& world, const ContentDatabase& content, const std::string& effect,
                                 const std::string& name, eng::GameObject* parent) {
    eng::GameObject* obj = world.CreateObject(name, parent);
    auto& ps = obj->AddComponent<eng::ParticleSystem>();
    if (const EffectDefinition* def = content.Effect(effect)) Configure(ps, *def);
    ps.playOnAwake = false;
    return &ps;
}

eng::Camera* BuildCamera(eng::World& world, const ContentDatabase& content) {
    Section cam = Section(content.Settings("camera"), "camera").Child("dungeon");
    eng::Vec3 position{0, 1.5f, -5}, lookAt{0, 1, 0};
    cam.Read("position", position);
    cam.Read("lookAt", lookAt);
    eng::GameObject* obj = world.CreateObject("Main Camera");
    obj->transform().SetPosition(position);
    eng::Vec3 forward = lookAt - position;
    if (forward.SqrMagnitude() > 0) obj->transform().SetRotation(eng::Quat::LookRotation(forward));
    auto& camera = obj->AddComponent<eng::Camera>();
    cam.Read("fieldOfView", camera.fieldOfView);
    cam.Read("near", camera.nearClipPlane);
    cam.Read("far", camera.farClipPlane);
    return &camera;
}

void BuildPools(eng::World& world, const ContentDatabase& content, PoolManager& pools, PlayerWizard& player) {
    Section missiles(content.Settings("missiles"), "missiles");
    if (const eng::Json* list = content.Settings("pools"); list && list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i) {
            Section entry(&(*list)[i], "pools[" + std::to_string(i) + "]");
            PoolData data;
            data.PoolID = entry.Text("PoolID");
            entry.Read("SpawnCount", data.SpawnCount);
            if (data.PoolID.empty()) {
                entry.Warn("PoolID", "a name");
                continue;
            }
            // Missiles fly until the player resolves their arrival; every other effect ends by itself.
            const bool missile = data.PoolID == "MagicMissile";
            data.ObjectTemplate = EffectTemplate(world, content, entry.Text("effect"), data.PoolID, !missile);
            pools.poolDatas.push_back(data);
        }
    }
    auto has = [&](const std::string& id) {
        for (const PoolData& d : pools.poolDatas)
            if (d.PoolID == id) return true;
        return false;
    };
    // The launch flash and the hit burst share the missiles' hit effect unless the content pools them itself.
    const std::string hit = missiles.Text("hit"), trail = missiles.Text("trail");
    if (!has("MagicMissile"))
        pools.poolDatas.push_back({"MagicMissile", 15, EffectTemplate(world, content, trail, "MagicMissile", false)});
    if (!has("MagicMissileFlash"))
        pools.poolDatas.push_back(
            {"MagicMissileFlash", 15, EffectTemplate(world, content, hit, "MagicMissileFlash", true)});
    if (!has("MagicMissileHit"))
        pools.poolDatas.push_back(
            {"MagicMissileHit", 15, EffectTemplate(world, content, hit, "MagicMissileHit", true)});
    for (const PoolData& d : pools.poolDatas)
        if (d.PoolID == "MagicMissile") player.missiles.objectTemplate = d.ObjectTemplate;
}

void ReadPlayerNumbers(const Section& s, PlayerWizard& p) {
    s.Read("maxHealth", p.maxHealth);
    s.Read("maxMagic", p.maxMagic);
    s.Read("castTimeLimit", p.castTimeLimit);
    s.Read("comboCastTimeLimit", p.comboCastTimeLimit);
    s.Read("failSpellDelay", p.failSpellDelay);
    s.Read("camShakeDuration", p.camShake.duration);
    s.Read("camShakeAmplitude", p.camShake.amplitude);
    s.Read("camDamageFilterStr", p.camShake.damageFilterStr);
}

void ReadRecognizer(const Section& s, PlayerWizard& p) {
    const std::string name = s.Text("recognizer");
    if (name == "strokes")
        p.recognizer = PlayerWizard::Recognizer::Strokes;
    else if (name == "grid")
        p.recognizer = PlayerWizard::Recognizer::Grid;
    else if (!name.empty())
        eng::LogWarning(std::string(kSource) + ": player.recognizer: \"" + name +
                        "\" is neither \"strokes\" nor \"grid\"; the grid stays");
}

void ReadPlayerSettings(const ContentDatabase& content, PlayerWizard& p) {
    ReadPlayerNumbers(Section(content.Settings("player"), "player"), p);
    ReadRecognizer(Section(content.Settings("player"), "player"), p);
    // The dungeon scene's own values come last: they are this scene's player.
    if (const eng::Json* scene = content.SceneFile(kSceneFile)) {
        ReadPlayerNumbers(Section(scene, "", kSceneFile).Child("player"), p);
    }
    p.health = p.maxHealth;

    Section m(content.Settings("missiles"), "missiles");
    m.Read("damage", p.missiles.damage);
    m.Read("maxInFlight", p.missiles.maxInPlay);
    m.Read("travelTime", p.missiles.flightTime);
    m.Read("magicPerHit", p.missiles.magicRate);
    m.Read("amplitude", p.missiles.amplitude);
    m.Read("spawnDistance", p.missiles.spawnDistance);
    m.Read("spawnDeadzone", p.missiles.spawnDeadzone);
}

void BuildTraceDisplay(eng::World& world, const ContentDatabase& content, PlayerWizard& p) {
    Section hud(content.Settings("hud"), "hud");
    // Colours of Arcane, Fire, Water, Earth, Wind; the HUD's spell slots take theirs from these at start.
    const eng::Color defaults[5] = {
        {0.69f, 0.42f, 1}, {1, 0.42f, 0.17f}, {0.23f, 0.63f, 1}, {0.56f, 0.75f, 0.23f}, {0.81f, 0.94f, 0.94f}};
    const char* names[5] = {"Arcane", "Fire", "Water", "Earth", "Wind"};
    const eng::Json* colours = hud.Find("elementColours");
    for (size_t i = 0; i < 5; ++i) {
        eng::Color c = defaults[i];
        if (colours && colours->is_array() && i < colours->size() && !Section::ToColour((*colours)[i], c))
            hud.Warn("elementColours[" + std::to_string(i) + "]", "a colour of three or four numbers");
        auto material = std::make_shared<eng::Material>("Line");
        material->name = std::string("Trace ") + names[i];
        material->SetColor(c);
        material->SetColor("_EmissionColor", c);
        p.traceDisplay.elementColours[i] = material;
    }
    eng::Color fail{0.35f, 0.35f, 0.35f};
    hud.Read("failCastColour", fail);
    p.traceDisplay.failCastColour = std::make_shared<eng::Material>("Line");
    p.traceDisplay.failCastColour->name = "Trace Fail";
    p.traceDisplay.failCastColour->SetColor(fail);
    p.traceDisplay.failCastColour->SetColor("_EmissionColor", fail);

    for (int i = 0; i < 2; ++i) {
        eng::GameObject* obj = world.CreateObject(i == 0 ? "TraceLine" : "TraceLine2", &p.gameObject());
        auto& line = obj->AddComponent<eng::LineRenderer>();
        line.width = 0.004f;  // about 16 pixels at the trace's depth
        line.material = *p.traceDisplay.elementColours[0];
        line.SetEnabled(false);
        (i == 0 ? p.traceDisplay.line : p.traceDisplay.finishedLine) = &line;
    }
    Section effects = Section(content.Settings("player"), "player").Child("effects");
    p.traceDisplay.sparkle =
        SceneEffect(world, content, effects.Text("tracePSEffect"), "TraceSparkle", &p.gameObject());
    p.traceDisplay.castSuccessEffect =
        SceneEffect(world, content, effects.Text("castSuccessEffect"), "CastSuccess", &p.gameObject());
}

void BuildSounds(eng::World& world, const ContentDatabase& content, PlayerWizard& p) {
    Section sounds = Section(content.Settings("player"), "player").Child("sounds");
    const std::pair<const char*, eng::Ref<eng::AudioSource>*> wanted[] = {
        {"sfxOnDeath", &p.sounds.sfxOnDeath},
        {"sfxLowMana", &p.sounds.sfxLowMana},
        {"sfxSpellReady", &p.sounds.sfxSpellReady},
        {"sfxSpellFail", &p.sounds.sfxSpellFail},
        {"sfxSpellSuccess", &p.sounds.sfxSpellSuccess}};
    for (auto [key, slot] : wanted) {
        eng::GameObject* obj = world.CreateObject(key, &p.gameObject());
        auto& source = obj->AddComponent<eng::AudioSource>();
        const std::string name = sounds.Text(key);
        source.clip = content.Sound(name);
        if (!name.empty() && !source.clip)
            eng::LogWarning(std::string(kSource) + ": player.sounds." + key + ": no sound named \"" + name + "\"");
        *slot = &source;
    }
}

// The camera rests until the player falls; "play" runs the fall and the view stays down.
eng::Animator* CameraAnimator(eng::GameObject& camera) {
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->name = "Dungeon Camera";
    eng::AnimatorState idle{"Idle", {"camera_idle", 1.0f, true, {}}, ""};
    eng::AnimatorState death{"Death", {"camera_death", 1.5f, false, {}}, "Dead"};
    eng::AnimatorState dead{"Dead", {"camera_dead", 1.0f, true, {}}, ""};
    controller->states = {idle, death, dead};
    controller->defaultState = "Idle";
    controller->transitions.push_back({"play", "Death", {}});
    auto& anim = camera.AddComponent<eng::Animator>();
    anim.controller = controller;
    return &anim;
}

void ConnectHud(HUD& hud, PlayerWizard& player) {
    eng::Ref<PlayerWizard> self(&player);
    for (int slot = 0; slot < PlayerWizard::kBeltSlots; ++slot) {
        eng::Image* image = hud.potionImageSlots[static_cast<size_t>(slot)].get();
        eng::Button* button = image ? image->gameObject().GetComponent<eng::Button>() : nullptr;
        if (!button) continue;
        button->onClick.AddListener([self, slot] {
            if (PlayerWizard* p = self.get()) p->ConsumePotion(slot);
        });
    }
}

}  // namespace

DungeonScene::Parts DungeonScene::Build(eng::World& world, const ContentDatabase& content) {
    Parts parts;
    eng::GameObject* input = world.CreateObject("TouchInput");
    parts.touch = &input->AddComponent<TouchInput>();
    parts.camera = BuildCamera(world, content);
    parts.hud = BuildHud(world);

    // The player stands where the camera is: the view is the wizard's own.
    eng::GameObject* playerObject = world.CreateObject("PlayerWizard");
    playerObject->transform().SetPosition(parts.camera->transform().position());
    PlayerWizard& player = playerObject->AddComponent<PlayerWizard>();
    parts.player = &player;
    player.cam = parts.camera;
    player.camAnim = CameraAnimator(parts.camera->gameObject());
    ReadPlayerSettings(content, player);
    BuildTraceDisplay(world, content, player);
    BuildSounds(world, content, player);

    eng::GameObject* poolObject = world.CreateObject("PoolManager");
    parts.pools = &poolObject->AddComponent<PoolManager>();
    BuildPools(world, content, *parts.pools, player);

    if (parts.hud) ConnectHud(*parts.hud, player);
    return parts;
}

void DungeonScene::Register(eng::World& world, const ContentDatabase& content) {
    const ContentDatabase* db = &content;
    // Templates survive scene loads: one set per world serves every run.
    struct Cache {
        std::unique_ptr<EventTemplates> events;
        RunTemplates run;
    };
    auto cache = std::make_shared<Cache>();
    world.RegisterScene(scenes::kDungeon, [db, cache](eng::World& w) {
        if (!cache->events) cache->events = std::make_unique<EventTemplates>(w, *db);
        Build(w, *db);
        BuildRun(w, *db, *cache->events, cache->run);
    });
}

void DungeonScene::SetupBattle(PlayerWizard& player, const Loadout& loadout, eng::GameObject* event) {
    player.spellBook = loadout.book ? loadout.book : std::make_shared<SpellBook>();
    player.potionBelt = {};
    for (size_t slot = 0; slot < loadout.potions.size() && slot < player.potionBelt.size(); ++slot)
        player.potionBelt[slot] = loadout.potions[slot];
    player.SetupPlayer();
    if (!event) return;
    if (event->GetComponent<Enemy>())
        event->transform().localRotation =
            eng::Quat::AngleAxis(180, eng::Vec3::Up()) * event->transform().localRotation;
    player.SetEvent(event);
}

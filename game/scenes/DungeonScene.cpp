/*
 * Builds what a dungeon run needs around its rooms and registers the scene that puts it together.
 * Build works in order of dependence: the camera comes first, the player is placed at it and reads
 * its numbers, the pools then give the player its missile template, and the HUD's potion buttons
 * are wired last to the finished player. Values mostly pass their current setting as the fallback,
 * so content changes only what it mentions. Register wraps Build in a callback that runs at each
 * load and keeps the costly templates in a cache between loads.
 */
#include "game/scenes/DungeonScene.h"

#include <algorithm>
#include <string>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/LineRenderer.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/TemplateOwner.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/ContentEntry.h"
#include "game/catalogue/content/SettingsReader.h"
#include "game/combat/EntityHudFeed.h"
#include "game/combat/PlayerWizard.h"
#include "game/fx/AutoDestroy.h"
#include "game/fx/ButtonAudio.h"
#include "game/fx/PostProcessManager.h"
#include "game/fx/TapSpawner.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/AutoDestroyPS.h"
#include "game/runtime/OwnerGuard.h"
#include "game/runtime/PoolManager.h"
#include "game/runtime/SceneNames.h"
#include "game/runtime/TouchInput.h"
#include "game/scenes/EventTemplates.h"
#include "game/scenes/RunBuilder.h"
#include "game/scenes/SceneAudio.h"
#include "game/ui/TowerMenusBuilder.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HudBuilder.h"
#include "game/ui/settings/SettingsApplier.h"
#include "game/ui/settings/TrailMark.h"

namespace {

const char* kSceneFile = "scene_dungeon.json";

// Shared by pooled templates and the scene's own effects, so both look alike for the same
// definition.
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

// A pooled effect goes back to its pool by itself once its particles are done. An unknown effect was reported
// where its name was read; its copies show nothing.
eng::GameObject* EffectTemplate(eng::World& world, const ContentDatabase& content, const std::string& effect,
                                const std::string& name, bool returnsItself) {
    eng::GameObject* t = world.CreateTemplate(name);
    auto& ps = t->AddComponent<eng::ParticleSystem>();
    if (const EffectDefinition* def = content.Effect(effect)) Configure(ps, *def);
    // Only templates that end by themselves get this component. Missiles go without it, since
    // their particles ending must not take them out of flight.
    if (returnsItself) t->AddComponent<AutoDestroyPS>().PooledItem = true;
    return t;
}

// Makes a live object in the scene, not a template. It must not play on awake: the effect is kept
// ready and shown when something starts it.
eng::ParticleSystem* SceneEffect(eng::World& world, const ContentDatabase& content, const std::string& effect,
                                 const std::string& name, eng::GameObject* parent) {
    eng::GameObject* obj = world.CreateObject(name, parent);
    auto& ps = obj->AddComponent<eng::ParticleSystem>();
    if (const EffectDefinition* def = content.Effect(effect)) Configure(ps, *def);
    ps.playOnAwake = false;
    return &ps;
}

// The view is given as a point to stand at and a point to look at. With the defaults the direction
// is (0, 1, 0) - (0, 1.5, -5) = (0, -0.5, 5), which looks ahead and about 6 degrees down.
eng::Camera* BuildCamera(eng::World& world, const ContentDatabase& content) {
    SettingsReader settings(content);
    ContentEntry cam = settings.Section("camera").Section("dungeon");
    const eng::Vec3 position = cam.BoundedVector3("position", {0, 1.5f, -5});
    const eng::Vec3 lookAt = cam.BoundedVector3("lookAt", {0, 1, 0});
    eng::GameObject* obj = world.CreateObject("Main Camera");
    obj->transform().SetPosition(position);
    eng::Vec3 forward = lookAt - position;
    // If both points are the same there is no direction to turn to, so the camera keeps the
    // rotation it was created with.
    if (forward.SqrMagnitude() > 0) obj->transform().SetRotation(eng::Quat::LookRotation(forward));
    auto& camera = obj->AddComponent<eng::Camera>();
    camera.fieldOfView = cam.Bounded("fieldOfView", camera.fieldOfView);
    camera.nearClipPlane = cam.Bounded("near", camera.nearClipPlane);
    camera.farClipPlane = cam.Bounded("far", camera.farClipPlane);
    return &camera;
}

// Runs in four steps whose order matters: the content's pools, the missile pools it left out, the
// missile template for the player, and the sounds. The last two search the finished list, so they
// work the same whether a pool came from the content or from the fallbacks.
void BuildPools(eng::World& world, const ContentDatabase& content, PoolManager& pools, PlayerWizard& player) {
    SettingsReader settings(content);
    ForEachObject(settings.File(), "pools", [&](ContentEntry& entry) {
        PoolData data;
        data.PoolID = entry.Text("PoolID");
        data.SpawnCount = entry.Int("SpawnCount", data.SpawnCount);
        const std::string effect = entry.EffectName("effect");
        // A pool without an identifier could not be asked for, so it is reported and left out. The
        // return ends this entry's callback only; the following entries are still read.
        if (data.PoolID.empty()) {
            entry.Problem("\"PoolID\" must name the pool");
            return;
        }
        // Missiles fly until the player resolves their arrival; every other effect ends by itself.
        const bool missile = data.PoolID == "MagicMissile";
        data.ObjectTemplate = EffectTemplate(world, content, effect, data.PoolID, !missile);
        pools.poolDatas.push_back(data);
    });
    // Searches the list as it stands at the call, so pools added by the fallbacks below count as
    // well as the content's.
    auto has = [&](const std::string& id) {
        for (const PoolData& d : pools.poolDatas)
            if (d.PoolID == id) return true;
        return false;
    };
    // The launch flash and the hit burst share the missiles' hit effect unless the content pools them itself.
    ContentEntry missiles = settings.Section("missiles");
    const std::string hit = missiles.EffectName("hit"), trail = missiles.EffectName("trail");
    // A fallback is added only for an identifier not yet in the list. If the content pools just
    // "MagicMissileHit", the missile and the flash are added with 15 copies each and the content's
    // hit pool is left as it is.
    if (!has("MagicMissile"))
        pools.poolDatas.push_back({"MagicMissile", 15, EffectTemplate(world, content, trail, "MagicMissile", false)});
    if (!has("MagicMissileFlash"))
        pools.poolDatas.push_back(
            {"MagicMissileFlash", 15, EffectTemplate(world, content, hit, "MagicMissileFlash", true)});
    if (!has("MagicMissileHit"))
        pools.poolDatas.push_back(
            {"MagicMissileHit", 15, EffectTemplate(world, content, hit, "MagicMissileHit", true)});
    // The player needs the same template as the pool. Should the content list "MagicMissile"
    // twice, the later entry's template is the one the player gets.
    for (const PoolData& d : pools.poolDatas)
        if (d.PoolID == "MagicMissile") player.missiles.objectTemplate = d.ObjectTemplate;
    // The launch flash and the hit burst carry the missile's two sounds: each showing of the pooled effect
    // plays its sound again.
    const std::pair<const char*, const char*> sounds[] = {{"MagicMissileFlash", "sound"},
                                                          {"MagicMissileHit", "hitSound"}};
    for (auto [pool, key] : sounds) {
        const eng::AudioClip* clip = missiles.Sound(key);
        // Without a clip no audio source is added, and the effect shows silently.
        if (!clip) continue;
        for (const PoolData& d : pools.poolDatas) {
            eng::GameObject* t = d.PoolID == pool ? d.ObjectTemplate.get() : nullptr;
            // A template that already carries a source keeps it, so no template gets two from this
            // loop.
            if (!t || t->GetComponent<eng::AudioSource>()) continue;
            auto& source = t->AddComponent<eng::AudioSource>();
            source.clip = clip;
            source.playOnAwake = true;
        }
    }
}

// Each number falls back on the player's present value, so this can be called once per source of
// settings, the later one winning. If the first section sets maxHealth to 120 and the second does
// not name it, 120 stays.
void ReadPlayerNumbers(ContentEntry& s, PlayerWizard& p) {
    p.maxHealth = s.Bounded("maxHealth", p.maxHealth);
    p.maxMagic = s.Bounded("maxMagic", p.maxMagic);
    p.castTimeLimit = s.Bounded("castTimeLimit", p.castTimeLimit);
    p.comboCastTimeLimit = s.Bounded("comboCastTimeLimit", p.comboCastTimeLimit);
    p.failSpellDelay = s.Bounded("failSpellDelay", p.failSpellDelay);
    p.camShake.duration = s.Bounded("camShakeDuration", p.camShake.duration);
    p.camShake.amplitude = s.Bounded("camShakeAmplitude", p.camShake.amplitude);
    p.camShake.damageFilterStr = s.Bounded("camDamageFilterStr", p.camShake.damageFilterStr);
}

// A missing name keeps the player's present method in silence. An unknown one keeps it too, but is
// reported as a problem.
void ReadRecognizer(ContentEntry& s, PlayerWizard& p) {
    const std::string name = s.Text("recognizer");
    if (name == "strokes")
        p.trace.method = TraceRecognizer::Method::Strokes;
    else if (name == "grid")
        p.trace.method = TraceRecognizer::Method::Grid;
    else if (!name.empty())
        s.Problem("\"recognizer\": " + ContentEntry::Quoted(name) + " is neither \"strokes\" nor \"grid\"");
}

// The order builds up the health: shared settings, then this scene's values, then the bonus for
// opened dungeons, and last the current health. The missiles' numbers stand apart from this and
// come from their own section.
void ReadPlayerSettings(const ContentDatabase& content, PlayerWizard& p) {
    SettingsReader settings(content);
    ContentEntry player = settings.Section("player");
    ReadPlayerNumbers(player, p);
    ReadRecognizer(player, p);
    // The dungeon scene's own values come last: they are this scene's player.
    if (const eng::Json* scene = content.SceneFile(kSceneFile)) {
        SettingsReader sceneFile(content, kSceneFile, scene);
        ContentEntry scenePlayer = sceneFile.Section("player");
        ReadPlayerNumbers(scenePlayer, p);
    }
    // Every dungeon opened on the map leaves the apprentice hardier for all runs after. A damaged save's count
    // counts no more dungeons than the map has.
    const float perStage = player.Bounded("healthPerStage", 0);
    if (const PlayerDataManager* profile = PlayerDataManager::Instance()) {
        // The clamp also turns a negative count into 0. With 5 health per stage, three dungeons in
        // the content and a saved count of 7, the count becomes 3 and the bonus 15.
        const int opened = std::clamp(profile->UnlockedStages, 0, static_cast<int>(content.dungeons.size()));
        p.maxHealth += perStage * static_cast<float>(opened);
    }
    // Must follow the bonus. Set any earlier, the wizard would begin the run wounded by exactly
    // the amount the opened dungeons add.
    p.health = p.maxHealth;

    ContentEntry m = settings.Section("missiles");
    p.missiles.damage = m.Bounded("damage", p.missiles.damage);
    p.missiles.maxInPlay = m.BoundedInt("maxInFlight", p.missiles.maxInPlay);
    p.missiles.flightTime = m.Bounded("travelTime", p.missiles.flightTime);
    p.missiles.magicRate = m.Bounded("magicPerHit", p.missiles.magicRate);
    p.missiles.amplitude = m.Bounded("amplitude", p.missiles.amplitude);
    p.missiles.spawnDistance = m.Bounded("spawnDistance", p.missiles.spawnDistance);
    p.missiles.spawnDeadzone = m.Bounded("spawnDeadzone", p.missiles.spawnDeadzone);
}

// The emission takes the same colour as the surface, so the line glows in its own hue.
std::shared_ptr<eng::Material> LineMaterial(const std::string& name, eng::Color colour) {
    auto material = std::make_shared<eng::Material>("Line");
    material->name = name;
    material->SetColor(colour);
    material->SetColor("_EmissionColor", colour);
    return material;
}

// The materials are made before the lines because the lines are dressed from them, and the two
// trace lines before the trail mark, which is handed the finished one. The new objects hang under
// the player and so go with it.
void BuildTraceDisplay(eng::World& world, const ContentDatabase& content, PlayerWizard& p) {
    SettingsReader settings(content);
    ContentEntry hud = settings.Section("hud");
    // Colours of Arcane, Fire, Water, Earth, Wind; the HUD's spell slots take theirs from these at start.
    const eng::Color defaults[PlayerWizard::kElementColours] = {
        {0.69f, 0.42f, 1}, {1, 0.42f, 0.17f}, {0.23f, 0.63f, 1}, {0.56f, 0.75f, 0.23f}, {0.81f, 0.94f, 0.94f}};
    const char* names[PlayerWizard::kElementColours] = {"Arcane", "Fire", "Water", "Earth", "Wind"};
    // When the key is absent or is not an array, the colours below come from the defaults.
    const eng::Json* colours = hud.Typed("elementColours", &eng::Json::is_array, "an array");
    for (size_t i = 0; i < PlayerWizard::kElementColours; ++i) {
        // Each element falls back by itself. An array of two colours sets Arcane and Fire and
        // leaves the other three at their defaults; an unreadable colour in the array affects only
        // its own element.
        eng::Color c = defaults[i];
        if (colours && i < colours->size())
            c = hud.ColourValue((*colours)[i], "\"elementColours\"[" + std::to_string(i) + "]").value_or(c);
        p.traceDisplay.elementColours[i] = LineMaterial(std::string("Trace ") + names[i], c);
    }
    p.traceDisplay.failCastColour = LineMaterial("Trace Fail", hud.Colour("failCastColour", {0.35f, 0.35f, 0.35f}));

    // The first round makes the line being drawn, the second the line of the finished trace.
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* obj = world.CreateObject(i == 0 ? "TraceLine" : "TraceLine2", &p.gameObject());
        auto& line = obj->AddComponent<eng::LineRenderer>();
        line.width = 0.004f;  // about 16 pixels at the trace's depth
        line.material = *p.traceDisplay.elementColours[0];
        // Hidden until there is a trace to show.
        line.SetEnabled(false);
        (i == 0 ? p.traceDisplay.line : p.traceDisplay.finishedLine) = &line;
    }
    // The ghost has an object of its own, with the path and the start ring as its children. Both
    // wear the failed cast's grey to stand apart from the player's own trace.
    eng::GameObject* ghostObj = world.CreateObject("RuneGhost", &p.gameObject());
    RuneGhost& ghost = ghostObj->AddComponent<RuneGhost>();
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* obj = world.CreateObject(i == 0 ? "RuneGhostPath" : "RuneGhostStart", ghostObj);
        auto& line = obj->AddComponent<eng::LineRenderer>();
        line.width = i == 0 ? 0.003f : 0.002f;
        line.material = *p.traceDisplay.failCastColour;
        line.SetEnabled(false);
        (i == 0 ? ghost.path : ghost.startRing) = &line;
    }
    p.traceDisplay.ghost = &ghost;
    // Needs the finished line, so it must come after the loop that makes it.
    p.traceDisplay.mark = &TrailMark::Add(world, &p.gameObject(), p.traceDisplay.finishedLine.get());
    ContentEntry effects = settings.Section("player").Section("effects");
    p.traceDisplay.sparkle =
        SceneEffect(world, content, effects.EffectName("tracePSEffect"), "TraceSparkle", &p.gameObject());
    p.traceDisplay.castSuccessEffect =
        SceneEffect(world, content, effects.EffectName("castSuccessEffect"), "CastSuccess", &p.gameObject());
}

// Each name serves both as the key in the content and as the name of the child object. The slot is
// filled even when there is no clip, so the player has a source for each of the five sounds.
void BuildSounds(eng::World& world, const ContentDatabase& content, PlayerWizard& p) {
    SettingsReader settings(content);
    ContentEntry sounds = settings.Section("player").Section("sounds");
    // Pairs each key with the address of the player's slot, so the loop can fill the slots in
    // place.
    const std::pair<const char*, eng::Ref<eng::AudioSource>*> wanted[] = {
        {"sfxOnDeath", &p.sounds.sfxOnDeath},
        {"sfxLowMana", &p.sounds.sfxLowMana},
        {"sfxSpellReady", &p.sounds.sfxSpellReady},
        {"sfxSpellFail", &p.sounds.sfxSpellFail},
        {"sfxSpellSuccess", &p.sounds.sfxSpellSuccess}};
    for (auto [key, slot] : wanted) {
        eng::GameObject* obj = world.CreateObject(key, &p.gameObject());
        auto& source = obj->AddComponent<eng::AudioSource>();
        source.clip = sounds.Sound(key);
        *slot = &source;
    }
}

// The camera rests until the player falls; "play" runs the fall and the view stays down.
eng::Animator* CameraAnimator(eng::GameObject& camera) {
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->name = "Dungeon Camera";
    eng::AnimatorState idle{"Idle", {"camera_idle", 1.0f, true, {}}, ""};
    // Runs once for 1.5 seconds and then passes to "Dead", which loops and names no next state. No
    // transition leads back to "Idle", so the fall is final until the scene is built again.
    eng::AnimatorState death{"Death", {"camera_death", 1.5f, false, {}}, "Dead"};
    eng::AnimatorState dead{"Dead", {"camera_dead", 1.0f, true, {}}, ""};
    controller->states = {idle, death, dead};
    controller->defaultState = "Idle";
    controller->transitions.push_back({"play", "Death", {}});
    auto& anim = camera.AddComponent<eng::Animator>();
    anim.controller = controller;
    return &anim;
}

// A spark under every tap that is not on the interface; each copy goes by itself once its particles have faded.
eng::GameObject* BuildTapSparks(eng::World& world, const ContentDatabase& content, eng::Camera& camera) {
    const EffectDefinition* def = content.Effect("fx_tap_spark");
    // Without the effect there is nothing to show, so no spawner is made either and taps leave no
    // spark.
    if (!def) return nullptr;
    eng::GameObject* spark = world.CreateTemplate("Tap Spark");
    Configure(spark->AddComponent<eng::ParticleSystem>(), *def);
    // A particle sent out at the very end of the duration still lives its whole lifetime. With a
    // duration of 0.2 and a lifetime of 0.5 seconds, the copy goes after 0.7; the duration alone
    // would cut off the last particles.
    spark->AddComponent<AutoDestroy>().m_DestroyTime = def->duration + def->startLifetime;
    auto& spawner = world.CreateObject("TapSpawner")->AddComponent<TapSpawner>();
    spawner.mainCam = &camera;
    spawner.spawnObject = spark;
    // Returned so that Build can hand the template to the scene's template owner.
    return spark;
}

// Wires the HUD to the player, so it needs both to be built already.
void ConnectHud(HUD& hud, PlayerWizard& player) {
    // The enemy bar follows every entity's hits and death.
    hud.gameObject().AddComponent<EntityHudFeed>();
    for (int slot = 0; slot < PlayerWizard::kBeltSlots; ++slot) {
        eng::Image* image = hud.potionImageSlots[static_cast<size_t>(slot)].get();
        // A belt slot with no image, or whose image is no button, is passed over and the others
        // are still wired.
        eng::Button* button = image ? image->gameObject().GetComponent<eng::Button>() : nullptr;
        if (!button) continue;
        // The slot number is captured by value, since the loop's variable is gone when the button
        // is pressed. The guard makes a press do nothing once the player no longer exists.
        button->onClick.AddListener(IfOwnerLives(&player, [slot](PlayerWizard& p) { p.ConsumePotion(slot); }));
    }
}

}  // namespace

// Returns pointers to the parts for callers that go on working with them; they are valid only as
// long as the scene's objects are.
DungeonScene::Parts DungeonScene::Build(eng::World& world, const ContentDatabase& content) {
    Parts parts;
    eng::GameObject* input = world.CreateObject("TouchInput");
    parts.touch = &input->AddComponent<TouchInput>();
    parts.camera = BuildCamera(world, content);
    parts.hud = BuildHud(world, &content);
    world.CreateObject("SettingsApplier")->AddComponent<SettingsApplier>();
    // Before the run controller, which asks it for the run's music when it starts.
    parts.audio = &SceneAudio::Build(world, content, nullptr);

    // The player stands where the camera is: the view is the wizard's own.
    eng::GameObject* playerObject = world.CreateObject("PlayerWizard");
    // Only the position is taken over. The camera's rotation stays its own.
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
    // Comes after the player is made, because it also writes the missile template into it.
    BuildPools(world, content, *parts.pools, player);
    // The effect templates are this scene's own: they go with it, so each run does not add another set.
    auto& owned = poolObject->AddComponent<eng::TemplateOwner>();
    // Runs after BuildPools, when the list is complete; a template added later would not be
    // adopted here and would outlast the scene.
    for (const PoolData& d : parts.pools->poolDatas) owned.Adopt(d.ObjectTemplate.get());

    // The HUD may be missing, and the scene is then built without its wiring.
    if (parts.hud) ConnectHud(*parts.hud, player);
    if (eng::GameObject* spark = BuildTapSparks(world, content, *parts.camera)) owned.Adopt(spark);
    // The dungeon glows: its bloom breathes and flares with every cast.
    auto profile = std::make_shared<eng::PostProcessProfile>();
    // The renderer and the manager share this one profile. With separate copies, the manager's
    // changes to the bloom would not be seen.
    profile->bloom = eng::BloomSettings{};
    world.renderSettings.postProcess = profile;
    world.CreateObject("PostProcessManager")->AddComponent<PostProcessManager>().profile = profile;
    return parts;
}

// The callback keeps a pointer to the content, which must therefore outlive the registration.
void DungeonScene::Register(eng::World& world, const ContentDatabase& content) {
    const ContentDatabase* db = &content;
    // Templates survive scene loads: one set per world serves every run.
    struct Cache {
        std::unique_ptr<EventTemplates> events;
        RunTemplates run;
    };
    // Shared ownership keeps the cache alive as long as the callback, and lets copies of the
    // callback use the same templates.
    auto cache = std::make_shared<Cache>();
    world.RegisterScene(scenes::kDungeon, [db, cache](eng::World& w) {
        // Made at the first load, since it needs the world it builds in. Later loads find it
        // filled and reuse what it holds.
        if (!cache->events) cache->events = std::make_unique<EventTemplates>(w, *db);
        Build(w, *db);
        // Before the run: the first room of a first run shows its tutorial as the run starts.
        towermenus::BuildTutorialPanel(w, *db, towermenus::SpeechPanelPlace::kHigh);
        BuildRun(w, *db, *cache->events, cache->run);
        // Follows BuildRun so that the buttons made for the run exist by now. The rest and the
        // altar are templates, so they are given their click sounds separately, and their copies
        // bring them along.
        SceneAudio::AddButtonClicks(w);
        if (eng::GameObject* rest = cache->run.rest.get()) ButtonAudio::AddToButtons(*rest);
        // Altar() builds the altar if nothing has asked for it yet, so the template exists once
        // the scene has loaded.
        if (eng::GameObject* altar = cache->events->Altar()) ButtonAudio::AddToButtons(*altar);
    });
}

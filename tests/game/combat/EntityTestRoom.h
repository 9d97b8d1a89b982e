// A dungeon room for the entity tests: a world with a HUD (enemy bar, name, skip control) fed by the entities'
// events, a player wizard, the run controller as a testing scene leaves it (no run set up), and a recorder of
// monster sounds.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/BossAltar.h"
#include "game/combat/Enemy.h"
#include "game/combat/Entity.h"
#include "game/combat/EntityHudFeed.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/DungeonManager.h"
#include "game/fx/AudioManager.h"
#include "game/scenes/EventTemplates.h"
#include "game/ui/hud/HUD.h"

namespace entity_test {

// One frame at the game's 60 frames a second.
constexpr float kFrame = 1.0f / 60;

struct PlayedSound {
    const eng::AudioClip* clip;
    float pitch;
};

class Room {
public:
    explicit Room(bool withRun = true) {
        eng::GameObject* hudObj = world.CreateObject("HUD");
        hud = &hudObj->AddComponent<HUD>();
        hudObj->AddComponent<EntityHudFeed>();
        enemyBar = &world.CreateObject("Enemy Bar", hudObj)->AddComponent<eng::Image>();
        enemyName = &world.CreateObject("Enemy Name", hudObj)->AddComponent<eng::Text>();
        barHolder = world.CreateObject("Enemy Bar Holder", hudObj);
        skipHolder = world.CreateObject("Skip Holder", hudObj);
        skipHolder->SetActive(false);
        hud->enemyHealthBar = enemyBar;
        hud->enemyName = enemyName;
        hud->enemyHealthBarHolder = barHolder;
        hud->skipButtonHolder = skipHolder;
        player = &world.CreateObject("Player")->AddComponent<PlayerWizard>();
        if (withRun) {
            run = &world.CreateObject("DungeonManager")->AddComponent<DungeonManager>();
            run->TestCombat = true;
        }
        // The scene's audio manager with a ring of two: every monster sound it starts is noted.
        audio = &world.CreateObject("AudioManager")->AddComponent<AudioManager>();
        for (int i = 0; i < 2; ++i)
            audio->MonsterAudioSource.push_back(&world.CreateObject("Monster")->AddComponent<eng::AudioSource>());
        world.audio.output = [this](const eng::AudioEvent& e) {
            if (e.kind == eng::AudioEvent::Kind::Play) sounds.push_back({e.clip, e.pitch});
        };
    }
    AudioManager* audio = nullptr;
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    // An entity of class T on a root with a body child (renderer, collider, animator). `setUp` runs before the
    // entity is created, as a template's values would be in place before its copy wakes.
    template <class T>
    T& Make(const std::function<void(T&)>& setUp = nullptr, const std::string& name = "Imp") {
        eng::GameObject* root = world.CreateObject(name);
        root->SetActive(false);
        T& entity = root->AddComponent<T>();
        eng::GameObject* body = world.CreateObject("Body", root);
        body->transform().localPosition = {0, 0.5f, 0};
        body->AddComponent<eng::MeshRenderer>().material().SetColor(bodyColour);
        body->AddComponent<eng::BoxCollider>();
        auto& animator = body->AddComponent<eng::Animator>();
        AnimationDefinition anim;
        anim.idle = 1.5f;
        anim.attack = 1.0f;
        anim.attackEventTime = 0.5f;
        anim.hit = 0.4f;
        anim.die = 1.2f;
        animator.controller = EventTemplates::Controller(anim, name);
        if (setUp) setUp(entity);
        root->SetActive(true);
        return entity;
    }

    // Deaths reported to the run: each starts the controller's "Clear Enemy" wait (1.62 s).
    int Reports() const { return CountObjects("UThread + Clear Enemy"); }

    int CountObjects(const std::string& name) const {
        int n = 0;
        std::vector<eng::Component*> all;
        world.FindAll<eng::Component>(all, true);
        std::vector<const eng::GameObject*> seen;
        for (eng::Component* c : all) {
            const eng::GameObject* o = &c->gameObject();
            if (o->name() != name || o->destroyPending()) continue;
            bool dup = false;
            for (const eng::GameObject* s : seen) dup = dup || s == o;
            if (!dup) {
                seen.push_back(o);
                ++n;
            }
        }
        return n;
    }

    eng::World world;
    HUD* hud = nullptr;
    eng::Image* enemyBar = nullptr;
    eng::Text* enemyName = nullptr;
    eng::GameObject* barHolder = nullptr;
    eng::GameObject* skipHolder = nullptr;
    PlayerWizard* player = nullptr;
    eng::Color bodyColour{0.2f, 0.4f, 0.6f, 1.0f};
    DungeonManager* run = nullptr;
    std::vector<PlayedSound> sounds;
};

}  // namespace entity_test

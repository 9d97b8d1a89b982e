// A small dungeon for the player wizard's tests: touch input, an upright camera at the origin, the HUD, a
// player with its trace lines, materials and sounds, and a target that never fights back.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/LineRenderer.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "game/catalogue/Spell.h"
#include "game/combat/BattleSetup.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/tracing/TraceGrid.h"
#include "game/dungeon/DungeonManager.h"
#include "game/runtime/TouchInput.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/HudBuilder.h"
#include "platform/headless/HeadlessPlatform.h"

class WizardTestTarget : public eng::ComponentBase<WizardTestTarget, Entity> {};

class WizardTestWorld {
public:
    explicit WizardTestWorld(bool withHud = true) : platform(world) {
        world.CreateObject("TouchInput")->AddComponent<TouchInput>();
        touch = TouchInput::Instance();
        eng::GameObject* camObj = world.CreateObject("Main Camera");
        camera = &camObj->AddComponent<eng::Camera>();
        if (withHud) hud = BuildHud(world);

        eng::GameObject* p = world.CreateObject("PlayerWizard");
        player = &p->AddComponent<PlayerWizard>();
        player->cam = camera;
        player->traceDisplay.line = &world.CreateObject("TraceLine", p)->AddComponent<eng::LineRenderer>();
        player->traceDisplay.finishedLine = &world.CreateObject("TraceLine2", p)->AddComponent<eng::LineRenderer>();
        player->traceDisplay.line->SetEnabled(false);
        player->traceDisplay.finishedLine->SetEnabled(false);
        player->traceDisplay.sparkle = &world.CreateObject("Sparkle", p)->AddComponent<eng::ParticleSystem>();
        player->traceDisplay.castSuccessEffect = &world.CreateObject("Success", p)->AddComponent<eng::ParticleSystem>();
        player->traceDisplay.sparkle->playOnAwake = false;
        player->traceDisplay.castSuccessEffect->playOnAwake = false;
        for (size_t i = 0; i < player->traceDisplay.elementColours.size(); ++i) {
            auto m = std::make_shared<eng::Material>("Line");
            m->SetColor(eng::Color(0.1f * static_cast<float>(i + 1), 0.5f, 0.5f, 1));
            player->traceDisplay.elementColours[i] = m;
        }
        player->traceDisplay.failCastColour = std::make_shared<eng::Material>("Line");
        player->traceDisplay.failCastColour->SetColor(eng::Color(0.3f, 0.3f, 0.3f, 1));
        for (auto* sfx : {&player->sounds.sfxOnDeath, &player->sounds.sfxLowMana, &player->sounds.sfxSpellReady,
                          &player->sounds.sfxSpellFail, &player->sounds.sfxSpellSuccess}) {
            auto& source = world.CreateObject("Sound", p)->AddComponent<eng::AudioSource>();
            source.clip = &clip;
            *sfx = &source;
        }
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->states = {{"Idle", {"idle", 1, true, {}}, ""}, {"Death", {"death", 1, false, {}}, ""}};
        controller->transitions.push_back({"play", "Death", {}});
        auto& anim = camObj->AddComponent<eng::Animator>();
        anim.controller = controller;
        player->camAnim = &anim;

        targetObject = world.CreateObject("Target");
        target = &targetObject->AddComponent<WizardTestTarget>();
    }

    // The player as the run controller leaves it: book in place, set up, aiming at the target.
    void Setup(std::vector<std::shared_ptr<Spell>> book = {}) {
        // The belt a test filled beforehand goes into the battle as it is.
        BattleSetup::Loadout loadout;
        loadout.book = player->spellBook;
        loadout.book->spells = std::move(book);
        loadout.potions.assign(player->potionBelt.begin(), player->potionBelt.end());
        BattleSetup::Setup(*player, loadout, targetObject);
    }

    // The run controller as a testing scene leaves it: no run set up, but there to be told of deaths.
    DungeonManager& Run() {
        if (!run) {
            run = &world.CreateObject("DungeonManager")->AddComponent<DungeonManager>();
            run->TestCombat = true;
        }
        return *run;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) platform.RunFrame();
    }

    // One finger touch for the coming frame, in screen pixels with the origin top-left.
    void Touch(eng::TouchPhase phase, float x, float y) {
        plat::ScriptEntry e;
        e.phase = phase;
        e.x = x;
        e.y = y;
        platform.QueueTouch(e);
        platform.RunFrame();
    }

    // A finger pressed at the first point and moved through the others, one per frame, then lifted.
    void Drag(const std::vector<std::pair<float, float>>& points) {
        for (size_t i = 0; i < points.size(); ++i)
            Touch(i == 0 ? eng::TouchPhase::Began : eng::TouchPhase::Moved, points[i].first, points[i].second);
        Touch(eng::TouchPhase::Ended, points.back().first, points.back().second);
    }

    // Points every `step` pixels along the straight lines through the corners.
    static std::vector<std::pair<float, float>> Path(const std::vector<std::pair<float, float>>& corners,
                                                     float step = 40) {
        std::vector<std::pair<float, float>> out{corners.front()};
        for (size_t i = 1; i < corners.size(); ++i) {
            auto [ax, ay] = corners[i - 1];
            auto [bx, by] = corners[i];
            const float len = std::hypot(bx - ax, by - ay);
            const int n = std::max(1, static_cast<int>(len / step));
            for (int k = 1; k <= n; ++k) {
                const float f = static_cast<float>(k) / static_cast<float>(n);
                out.emplace_back(ax + (bx - ax) * f, ay + (by - ay) * f);
            }
        }
        return out;
    }

    static std::shared_ptr<Spell> MakeSpell(const std::string& name, const TraceGrid& rune, float threshold,
                                            float cost = 0, Element element = Element::Water) {
        auto spell = std::make_shared<Spell>();
        spell->name = name;
        auto texture = std::make_shared<eng::Texture2D>(16, 16);
        rune.WriteTo(*texture);
        spell->traceRune = texture;
        spell->traceMatchThreshold = threshold;
        spell->cost = cost;
        spell->damageType = element;
        return spell;
    }

    // The trace the player compares next, as if a finger had just been lifted.
    void Traced(const TraceGrid& grid) { player->trace.StartMatching(grid); }

    eng::World world;
    plat::HeadlessPlatform platform;
    eng::AudioClip clip{"test", 0.5f};
    TouchInput* touch = nullptr;
    eng::Camera* camera = nullptr;
    HUD* hud = nullptr;
    PlayerWizard* player = nullptr;
    DungeonManager* run = nullptr;
    eng::GameObject* targetObject = nullptr;
    WizardTestTarget* target = nullptr;
};

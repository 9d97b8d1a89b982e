// What the profile asks of the tower navigation, the tutorial runner, the tower menus and the loading cover,
// none of which it owns. Those classes fill these when they start; an empty hook reads as "not there".
// A filled hook must hold its owner weakly (eng::Ref) and answer "not there" once the owner is gone.
#pragma once

#include <functional>

#include "game/runtime/UThread.h"

struct TutorialDefinition;

struct ProfileHooks {
    // Tower navigation: whether it exists, and activating or deactivating its navigation points.
    std::function<bool()> NavigationExists;
    std::function<void(bool active)> SetNavigationPoints;
    // Tutorial runner: show a script and run `afterTutorial` when it ends; whether one is showing; next stage.
    std::function<void(const TutorialDefinition& script, std::function<void()> afterTutorial)> ShowTutorial;
    std::function<bool()> InsideTutorial;
    std::function<void()> NextTutorialStage;
    // Moves the tower's camera to the crafting altar, where opening crafting starts the crafting tutorial.
    std::function<void()> NavigateToSpell;
    // Tower menus: refresh the name and crystal displays.
    std::function<void()> RefreshMenus;
    // Loading cover: whether one exists whose fade has not started, and the per-frame body that lifts it.
    std::function<bool()> LoadingScreenWaiting;
    std::function<void(UThread& task)> LoadingDone;

    bool HasNavigation() const { return NavigationExists && SetNavigationPoints && NavigationExists(); }
};

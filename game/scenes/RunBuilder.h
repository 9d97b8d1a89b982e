// Builds the run on top of the dungeon scene's furniture: the run controller with its fade overlay, stage banner,
// loot panel, exit control with its question, result screen and sound switch, and the rest-room, boss-altar and chest
// templates. Controls carry stable names ("ExitButton", "ConfirmLeave", "StayInRun", "ReturnToTower", "SoundButton",
// "CloseLoot", "MoveOnButton", "AcceptAd", "DeclineAd") for tools.
#pragma once

#include <array>

#include "engine/Ref.h"

namespace eng {
class World;
}
class ContentDatabase;
class DungeonManager;
class EventTemplates;

// The rest room, loot entry and chest templates (basic, special, in-place, boss, completion): templates survive
// scene loads, so one set per world serves every run.
struct RunTemplates {
    eng::ObjRef rest;
    eng::ObjRef lootEntry;
    std::array<eng::ObjRef, 5> chests;
};

// The chosen set's templates are filled from `templates` (the profile's SelectedDungeonSet, read here and again
// by the controller when it starts). The controller sets the run up when it starts, in the next frame.
DungeonManager* BuildRun(eng::World& world, const ContentDatabase& content, EventTemplates& templates,
                         RunTemplates& cache);

#include "game/combat/Obstacle.h"

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/ui/hud/HUD.h"

void Obstacle::Start() {
    // No name plate and no health bar: the skip control takes the bar's place.
    if (HUD* hud = HUD::Instance()) {
        hud->UpdateEnemyHealth(1);
        hud->SetRoomSkippable(true);
    }
    CaptureRenderers(renderers, rendererColours);
}

void Obstacle::Update() {
    HintTimer += world().time.deltaTime;
    if (HintTimer >= baseAttackFrequency) HintTimer -= baseAttackFrequency;
}

void Obstacle::OnInstantiated(const eng::InstantiateMap& map) {
    Entity::OnInstantiated(map);
    flashThread.Reset();
    renderers.clear();
    rendererColours.clear();
}

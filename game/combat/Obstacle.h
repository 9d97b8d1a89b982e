// An entity that never attacks: the player may skip its room, and it takes plain entity damage.
// It keeps a hint timer on its period and a flash colour for content that wants them; nothing flashes it.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/combat/Entity.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"

namespace eng {
class MeshRenderer;
}

class Obstacle : public eng::ComponentBase<Obstacle, Entity> {
public:
    std::vector<eng::Ref<eng::MeshRenderer>> renderers;
    std::vector<eng::Color> rendererColours;
    TaskRef flashThread;
    float HintTimer = 0;
    float flashTimer = 0;
    float flashTime = 0.3f;
    eng::Color flashColour = eng::Color::White();

    void Start() override;
    void Update() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;
};

// An animated eye: flips through the cells of a picture grid by moving the texture offset of "_MainTex".
// Pattern 0 is the resting pattern the eye falls back to once a requested pattern has played its passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Ref.h"

namespace eng {
class MeshRenderer;
}

class EyeHandler : public eng::ComponentBase<EyeHandler> {
public:
    struct EyeCard {
        int32_t flipNumber = 0;  // cell counted row by row from the top-left, from 0
        float duration = 0;      // seconds the cell stays
    };

    struct EyePattern {
        std::string id = "pattern";
        int32_t iterations = 1;  // passes per request
        std::vector<EyeCard> cards;
    };

    struct GridSize {
        int32_t x = 4;  // columns
        int32_t y = 4;  // rows
    };

    std::vector<EyePattern> patterns;
    GridSize flipbookGrid;

    // Plays the first pattern named exactly patternName, timesToPlay requests long; an unknown name is ignored.
    void PlayPattern(const std::string& patternName, int32_t timesToPlay);

    // The texture offset that shows cell n of a columns x rows grid.
    static eng::Vec2 CardOffset(int32_t n, GridSize grid);

    const EyePattern* currentPattern() const;
    int32_t currentCard() const { return curCard_; }
    int32_t iterationsRemaining() const { return iterationsLeft_; }
    float cardTimer() const { return timer_; }

    void Awake() override;
    void Update() override;

private:
    eng::Material* eyeMaterial() const;
    void ShowCard(int32_t cardIndex);

    eng::Ref<eng::MeshRenderer> eyeRenderer_;  // its own material instance is the eye's material
    int32_t curPattern_ = -1;                  // index into patterns; -1 before creation or with no patterns
    float timer_ = 0;
    int32_t iterationsLeft_ = 0;
    int32_t curCard_ = 0;
};

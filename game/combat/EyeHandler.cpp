/*
 * Plays flipbook patterns on an eye. Update measures time against the current card and steps
 * through cards and passes until it falls back to pattern 0, while PlayPattern cuts in at once by
 * restarting that state on another pattern. Pattern, card, passes left and timer together form one
 * playback position, so a change of pattern has to set the others to match. Both paths end in
 * ShowCard, which needs the renderer found in Awake.
 */
#include "game/combat/EyeHandler.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentLimits.h"

namespace {
constexpr const char* kMainTex = "_MainTex";
}

void EyeHandler::Awake() {
    if (!patterns.empty()) {
        curPattern_ = 0;
        iterationsLeft_ = 1;
    }
    eng::MeshRenderer* renderer = gameObject().GetComponent<eng::SkinnedMeshRenderer>();
    if (!renderer) renderer = gameObject().GetComponent<eng::MeshRenderer>();
    if (!renderer) {
        eng::LogWarning("eye \"" + gameObject().name() + "\" has no renderer to show its cards on; it is removed");
        world().Destroy(this);
        return;
    }
    eyeRenderer_ = renderer;
    ShowCard(0);
    // Eyes of one enemy start at different points of their blink, so they never move in step.
    timer_ = eng::World::Current().random.Range(0.0f, 1.0f);
}

void EyeHandler::Update() {
    const EyePattern* pattern = currentPattern();
    if (!pattern || pattern->cards.empty() || !eyeRenderer_) return;
    // The pattern list is public and may have been given fewer cards since the last frame, so the
    // index is checked before use.
    if (curCard_ >= static_cast<int32_t>(pattern->cards.size())) curCard_ = 0;
    float duration = pattern->cards[static_cast<size_t>(curCard_)].duration;
    if (timer_ > duration) {
        // The rest carries over: a card of 0.1 s left at 0.13 gives the next one a start of 0.03.
        // Only one card is passed per frame, so a long frame is caught up over the following ones.
        timer_ -= duration;
        ++curCard_;
        if (curCard_ >= static_cast<int32_t>(pattern->cards.size())) {
            --iterationsLeft_;
            curCard_ = 0;
            // The resting pattern ends here as well and is simply given one more pass, which makes
            // it loop without end.
            if (iterationsLeft_ <= 0) {
                curPattern_ = 0;
                iterationsLeft_ = 1;
            }
        }
    }
    ShowCard(curCard_);
    timer_ += world().time.deltaTime;
}

void EyeHandler::PlayPattern(const std::string& patternName, int32_t timesToPlay) {
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (patterns[i].id != patternName) continue;
        curPattern_ = static_cast<int32_t>(i);
        timer_ = 0;
        // The passes come from content and the count from the caller: capped, their product stays inside 32 bits.
        const int32_t passes = std::clamp(patterns[i].iterations, 0, contentlimits::kMaxEyePatternIterations);
        // Two requests of three passes give 6. A product of 0 still plays one pass, since Update
        // looks at the count only when a pass is complete.
        iterationsLeft_ = std::clamp(timesToPlay, 0, contentlimits::kMaxEyePatternIterations) * passes;
        curCard_ = 0;
        ShowCard(0);
        return;
    }
}

// Rows count from the top but the offset from the bottom, hence the subtraction: cell 5 of a 4 x 4
// grid is row 1, column 1, and gives (0.25, 0.5). Both grid sides must be above 0, which ShowCard
// checks first.
eng::Vec2 EyeHandler::CardOffset(int32_t n, GridSize grid) {
    int32_t row = n / grid.x;
    int32_t column = n - row * grid.x;
    float x = static_cast<float>(grid.x);
    float y = static_cast<float>(grid.y);
    return {static_cast<float>(column) / x, 1.0f - static_cast<float>(row) / y - 1.0f / y};
}

const EyeHandler::EyePattern* EyeHandler::currentPattern() const {
    if (curPattern_ < 0 || curPattern_ >= static_cast<int32_t>(patterns.size())) return nullptr;
    return &patterns[static_cast<size_t>(curPattern_)];
}

eng::Material* EyeHandler::eyeMaterial() const {
    eng::MeshRenderer* renderer = eyeRenderer_.get();
    return renderer ? &renderer->material() : nullptr;
}

void EyeHandler::ShowCard(int32_t cardIndex) {
    const EyePattern* pattern = currentPattern();
    eng::Material* material = eyeMaterial();
    if (!pattern || !material || cardIndex < 0 || cardIndex >= static_cast<int32_t>(pattern->cards.size())) return;
    // A grid without cells would divide by zero; the eye then keeps its last picture.
    if (flipbookGrid.x <= 0 || flipbookGrid.y <= 0) return;
    int32_t n = pattern->cards[static_cast<size_t>(cardIndex)].flipNumber;
    material->SetTextureOffset(kMainTex, CardOffset(n, flipbookGrid));
}

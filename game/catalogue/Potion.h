// A single-use potion. Every held potion is a copy of a catalogue potion with a random GUID (0..9998) drawn
// from the world's shared generator; held potions are shared records, so "this very potion" means the pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "game/catalogue/Element.h"

class PotionAction;

class Potion {
public:
    static constexpr const char* kDefaultName = "Default Potion";
    static constexpr const char* kDefaultDescription =
        "This potion does %effect% of something every %interval% seconds for %duration% seconds.";
    static constexpr int kGuidRange = 9999;  // GUIDs are 0..9998

    // Catalogue potions are authored from these defaults; the game itself makes potions only by copying.
    Potion() = default;
    Potion(const Potion& source);
    Potion& operator=(const Potion&) = delete;  // copying means a new potion with a fresh GUID
    Potion(Potion&&) = default;
    Potion& operator=(Potion&&) = default;
    virtual ~Potion() = default;

    int32_t GUID = 0;
    std::string name = kDefaultName;
    const eng::Sprite* icon = nullptr;
    const eng::Sprite* useIcon = nullptr;
    int32_t SellValue = 0;
    int32_t level = 0;
    Element affectedElement = Element::Arcane;
    float effectiveness = 0;        // base strength, percent
    float scaledEffectiveness = 0;  // added per level, percent
    float intervalTime = 0;         // description only
    float duration = 0;             // seconds a timed effect lasts
    eng::ObjRef visualEffect;
    const eng::AudioClip* SFX = nullptr;
    std::shared_ptr<PotionAction> potionAction;  // shared by every potion naming the same action

    // effectiveness + scaledEffectiveness * level, in 32-bit floats; every effect and display uses this.
    float Effectiveness() const { return effectiveness + scaledEffectiveness * static_cast<float>(level); }
    // The template with %effect%, %interval% and %duration% filled in; any other token reads "ERROR".
    std::string Description() const;

    const std::string& rawDescription() const { return rawDescription_; }
    void SetRawDescription(std::string text) { rawDescription_ = std::move(text); }

private:
    std::string rawDescription_ = kDefaultDescription;
};

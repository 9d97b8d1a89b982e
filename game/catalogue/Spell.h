// A spell: look, cost, damage growing with level, element, timings, the rune to trace and the shared action
// that carries it out. A copy starts at level 1 with the default threshold and no pool ids (absent, not empty).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "game/catalogue/Element.h"
#include "game/catalogue/runes/RuneStrokes.h"

class SpellAction;

class Spell {
public:
    using Element = ::Element;
    using PSSpawnOrigin = ::PSSpawnOrigin;
    static constexpr const char* kDefaultDescription = "This spell does %damage% damage.";
    static constexpr float kDefaultThreshold = 0.7f;

    Spell() = default;
    Spell(const Spell& source);
    Spell& operator=(const Spell&) = delete;  // copying means a new record with the copy rules above
    Spell(Spell&&) = default;
    Spell& operator=(Spell&&) = default;
    virtual ~Spell() = default;

    std::string name = "Default Spell";
    const eng::Sprite* ElementBackground = nullptr;
    const eng::Sprite* icon = nullptr;
    const eng::Sprite* ElementIcon = nullptr;
    eng::Color BackgroundColor{};
    int32_t level = 0;
    float cost = 0;
    float damage = 0;        // per hit at level 0
    float scaledDamage = 0;  // added per level
    Element damageType = Element::Fire;
    float healing = 0;       // shown in the description only
    float intervalTime = 0;  // seconds between hits of damage over time
    float duration = 0;      // cast to impact for direct damage; total time for damage over time and a shield
    bool lengthensWithLevel = false;  // a shield's: each level adds `scaledDamage` seconds to its `duration`
    std::optional<std::string> VEPoolID;
    std::optional<std::string> DOTVEPoolID;
    eng::ObjRef visualEffect;
    eng::ObjRef DOTVisualEffect;
    PSSpawnOrigin visualEffectSpawn = PSSpawnOrigin::Target;
    // 16 x 16; only each cell's alpha (0 empty, 1 drawn) is compared. Shared between a spell and its copies.
    std::shared_ptr<const eng::Texture2D> traceRune;
    float traceMatchThreshold = kDefaultThreshold;  // a trace must score strictly above this
    // The rune as the player draws it, for the screens that show it: the clean path in the unit square, y up,
    // from where the finger starts to where it lifts. Empty when the content gives none.
    std::vector<eng::Vec2> tracePath;
    // The rune's stroke templates and their threshold, for the stroke matcher; shared with the spell's copies.
    std::shared_ptr<const RuneStrokes> traceStrokes;
    std::shared_ptr<SpellAction> castAction;  // shared by every spell naming the same action

    // Where the finger starts the rune (the start mark of the screens that show it); the centre without a path.
    eng::Vec2 TraceStart() const { return tracePath.empty() ? eng::Vec2(0.5f, 0.5f) : tracePath.front(); }
    float Damage() const { return damage + scaledDamage * static_cast<float>(level); }
    // How long the spell's effect holds at its level: what the book shows and what the battle keeps.
    float LastingSeconds() const;
    // The template with %damage%, %interval%, %duration%, %element%, %heal% and %cost% filled in.
    std::string Description() const;

    const std::string& rawDescription() const { return rawDescription_; }
    void SetRawDescription(std::string text) { rawDescription_ = std::move(text); }

private:
    std::string rawDescription_ = kDefaultDescription;
};

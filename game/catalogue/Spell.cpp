/*
 * Copies spell records and works out the figures and text that depend on a spell's level.
 * Description cuts the template at its percent signs and swaps each token for a current value,
 * asking Damage and LastingSeconds for the two that grow with level. The text is rebuilt on every
 * call, so it follows a level change without any refresh step.
 */
#include "game/catalogue/Spell.h"

#include <algorithm>
#include <vector>

#include "engine/NumberFormat.h"

namespace {

// The result holds one piece more than there are percent signs, so it is never empty: "does
// %damage% now" gives "does ", "damage" and " now".
std::vector<std::string> SplitAtPercent(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '%')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

}  // namespace

// Level 1, the default threshold and absent pool ids are the copy's own starting values, not the source's.
Spell::Spell(const Spell& source)
    : name(source.name),
      ElementBackground(source.ElementBackground),
      icon(source.icon),
      ElementIcon(source.ElementIcon),
      BackgroundColor(source.BackgroundColor),
      level(1),
      cost(source.cost),
      damage(source.damage),
      scaledDamage(source.scaledDamage),
      damageType(source.damageType),
      healing(source.healing),
      intervalTime(source.intervalTime),
      duration(source.duration),
      lengthensWithLevel(source.lengthensWithLevel),
      visualEffect(source.visualEffect),
      DOTVisualEffect(source.DOTVisualEffect),
      visualEffectSpawn(source.visualEffectSpawn),
      traceRune(source.traceRune),
      tracePath(source.tracePath),
      traceStrokes(source.traceStrokes),
      castAction(source.castAction),
      rawDescription_(source.rawDescription_) {}

float Spell::LastingSeconds() const {
    if (!lengthensWithLevel) return duration;
    // A negative growth counts as zero, so a higher level cannot shorten the effect. With duration
    // 5, growth 2 and level 3 this gives 11 seconds.
    return duration + std::max(0.0f, scaledDamage) * static_cast<float>(level);
}

std::string Spell::Description() const {
    std::vector<std::string> pieces = SplitAtPercent(rawDescription_);
    // Without a percent sign the template is returned untouched, so one that is just the word
    // "damage" is not taken for a token.
    if (pieces.size() == 1) return rawDescription_;
    // Every piece equal to a token is replaced, enclosed in percent signs or not; other pieces stay as words.
    std::string out;
    for (const std::string& piece : pieces) {
        if (piece == "damage")
            out += eng::FormatGeneral(Damage());
        else if (piece == "interval")
            out += eng::FormatGeneral(intervalTime);
        else if (piece == "duration")
            out += eng::FormatGeneral(LastingSeconds());
        else if (piece == "element")
            out += ElementName(damageType);
        else if (piece == "heal")
            out += eng::FormatGeneral(healing);
        else if (piece == "cost")
            out += eng::FormatGeneral(cost);
        else
            out += piece;
    }
    return out;
}

#include "game/catalogue/Potion.h"

#include <vector>

#include "engine/NumberFormat.h"
#include "engine/World.h"

namespace {

int32_t DrawGuid() {
    // Outside a running world (tools, plain record tests) there is no shared generator to draw from.
    eng::World* world = eng::World::CurrentOrNull();
    return world ? world->random.Range(0, Potion::kGuidRange) : 0;
}

}  // namespace

// The element, sound and use picture are carried too: the buff and resistance actions read the element and
// every action plays the sound of the potion drunk, which in play is always such a copy.
Potion::Potion(const Potion& source)
    : GUID(DrawGuid()),
      name(source.name),
      icon(source.icon),
      useIcon(source.useIcon),
      SellValue(source.SellValue),
      level(source.level),
      affectedElement(source.affectedElement),
      effectiveness(source.effectiveness),
      scaledEffectiveness(source.scaledEffectiveness),
      intervalTime(source.intervalTime),
      duration(source.duration),
      visualEffect(source.visualEffect),
      SFX(source.SFX),
      potionAction(source.potionAction),
      rawDescription_(source.rawDescription_) {}

std::string Potion::Description() const {
    // Even parts are literal text, odd parts token names; an unpaired trailing % makes an empty token.
    std::string out;
    std::string part;
    size_t index = 0;
    auto flush = [&] {
        if (index % 2 == 0)
            out += part;
        else if (part == "effect")
            out += eng::FormatGeneral(Effectiveness());
        else if (part == "interval")
            out += eng::FormatGeneral(intervalTime);
        else if (part == "duration")
            out += eng::FormatGeneral(duration);
        else
            out += "ERROR";
        part.clear();
        ++index;
    };
    for (char c : rawDescription_) {
        if (c == '%')
            flush();
        else
            part += c;
    }
    flush();
    return out;
}

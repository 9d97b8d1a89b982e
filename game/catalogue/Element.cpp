/*
 * Converts elements and spawn origins to and from their names, using the enum value as the index
 * into a name table.
 */
#include "game/catalogue/Element.h"

#include <array>

namespace {

// The order must match the enumerators: "Lightning" is found at index 6 and becomes
// Element::Lightning. A swapped pair would silently exchange two elements in the content.
constexpr std::array<const char*, 8> kElementNames = {"Arcane", "Fire", "Water",     "Earth",
                                                      "Wind",   "All",  "Lightning", "Ice"};
constexpr std::array<const char*, 3> kOriginNames = {"Target", "Caster", "WorldOrigin"};

}  // namespace

const char* ElementName(Element element) {
    auto i = static_cast<int32_t>(element);
    // The signed value is tested on both sides before indexing, as a stored number may be no
    // enumerator.
    return (i >= 0 && i < static_cast<int32_t>(kElementNames.size())) ? kElementNames[static_cast<size_t>(i)] : "";
}

std::optional<Element> ElementFromName(const std::string& name) {
    for (size_t i = 0; i < kElementNames.size(); ++i)
        if (name == kElementNames[i]) return static_cast<Element>(i);
    return std::nullopt;
}

bool IsPlayerElement(Element element) {
    auto i = static_cast<int32_t>(element);
    // Relies on the player elements being contiguous, 0 to 4; All, Lightning and Ice, at 5 to 7,
    // fall outside.
    return i >= static_cast<int32_t>(Element::Arcane) && i <= static_cast<int32_t>(Element::Wind);
}

const char* PSSpawnOriginName(PSSpawnOrigin origin) {
    auto i = static_cast<int32_t>(origin);
    return (i >= 0 && i < static_cast<int32_t>(kOriginNames.size())) ? kOriginNames[static_cast<size_t>(i)] : "";
}

std::optional<PSSpawnOrigin> PSSpawnOriginFromName(const std::string& name) {
    for (size_t i = 0; i < kOriginNames.size(); ++i)
        if (name == kOriginNames[i]) return static_cast<PSSpawnOrigin>(i);
    return std::nullopt;
}

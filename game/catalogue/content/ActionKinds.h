// The kind words a content file may give an action: one per action class of the battle, which makes the shared
// records from them. A word outside these lists is a content problem; the battle's registry makes each listed one.
#pragma once

#include <string>
#include <vector>

namespace actionkinds {

inline const std::vector<std::string>& Spells() {
    static const std::vector<std::string> kinds = {"SADirectDamage", "SADoT", "SAShield"};
    return kinds;
}

inline const std::vector<std::string>& Potions() {
    static const std::vector<std::string> kinds = {"PADamageBuff", "PADamageResist", "PAHealthGain", "PAMagicGain",
                                                   "PARevive",     "PALuck",         "PAMagicRegen", "PAMystery"};
    return kinds;
}

}  // namespace actionkinds

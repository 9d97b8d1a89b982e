// The damage element of spells, attacks, resistances and buffs, stored as its 32-bit value.
// All stands for every element in the player's resistance and immunity lists; a player spell is Arcane..Wind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class Element : int32_t { Arcane = 0, Fire = 1, Water = 2, Earth = 3, Wind = 4, All = 5, Lightning = 6, Ice = 7 };

// Where a spell's visual effect is placed.
enum class PSSpawnOrigin : int32_t { Target = 0, Caster = 1, WorldOrigin = 2 };

// The element's name as players and content write it ("Fire"); "" for a value outside the table.
const char* ElementName(Element element);
std::optional<Element> ElementFromName(const std::string& name);
// The five elements a player spell may have.
bool IsPlayerElement(Element element);

const char* PSSpawnOriginName(PSSpawnOrigin origin);
std::optional<PSSpawnOrigin> PSSpawnOriginFromName(const std::string& name);

// Which dungeon stages have endless mode: entry i belongs to the set whose StageLockLevel is i.
// Stored as {"UnlockedStages":[true,false,...]}, UTF-8, then Base64.
#pragma once

#include <vector>

struct EndlessModeUnlock {
    std::vector<bool> UnlockedStages;
    bool operator==(const EndlessModeUnlock&) const = default;
};

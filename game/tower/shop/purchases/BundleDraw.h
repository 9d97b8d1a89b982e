// The draw both bundle products make: `count` picks, each independent and uniform over `possible` (so an entry
// may come more than once), of the catalogue record that `record` names in each entry. Empty when the bundle
// cannot be delivered: no draw, or an entry holding no record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Random.h"

template <class Entry, class Record>
bool BundleDeliverable(const std::vector<std::shared_ptr<Entry>>& possible, int32_t count,
                       std::shared_ptr<Record> Entry::*record) {
    return count > 0 && !possible.empty() &&
           std::all_of(possible.begin(), possible.end(), [&](const auto& e) { return e && (*e).*record; });
}

template <class Entry, class Record>
std::vector<std::shared_ptr<Record>> DrawBundle(const std::vector<std::shared_ptr<Entry>>& possible, int32_t count,
                                                std::shared_ptr<Record> Entry::*record, eng::Random& random) {
    std::vector<std::shared_ptr<Record>> drawn;
    if (!BundleDeliverable(possible, count, record)) return drawn;
    drawn.reserve(static_cast<size_t>(count));
    const int size = static_cast<int>(possible.size());
    for (int32_t i = 0; i < count; ++i)
        drawn.push_back((*possible[static_cast<size_t>(std::clamp(random.Range(0, size), 0, size - 1))]).*record);
    return drawn;
}

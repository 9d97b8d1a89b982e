// The one lookup of a record by name in a content list: the first record whose name is `name`, or null.
// Lists of shared records give the shared pointer; lists of plain records give a pointer into the list.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// `nameOf(record)` gives a record's name; for a list of shared pointers it is given the record they point at.
template <class List, class NameOf>
auto FindNamed(const List& list, const std::string& name, NameOf nameOf) {
    using Record = typename List::value_type;
    if constexpr (IsSharedPtr<Record>::value) {
        for (const Record& r : list)
            if (nameOf(*r) == name) return r;
        return Record{};
    } else {
        for (const Record& r : list)
            if (nameOf(r) == name) return &r;
        return static_cast<const Record*>(nullptr);
    }
}

// A list of content names kept in settings.json (player.InitialSpells, brewing.TutorialItems, ...), as written.
// Readers take Names(); content check also sees a missing list, a value that is no list and entries that are no name.
#pragma once

#include <string>
#include <vector>

struct SettingName {
    std::string text;  // the name, or the entry written as JSON when it is not a string
    bool isName = true;
};

struct NameListSetting {
    enum class Shape { Absent, NotAList, List };
    Shape shape = Shape::Absent;  // Absent also when the section is missing or no object
    std::vector<SettingName> entries;

    // The names in order; entries that are not strings are left out.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const SettingName& e : entries)
            if (e.isName) names.push_back(e.text);
        return names;
    }
};

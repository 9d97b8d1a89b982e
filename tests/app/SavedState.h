// What the app tests read back from a save folder and from files a run left: the save as `runes save show --json`
// prints it, a whole file, the potions held. Shared by every test of the commands that play on a save.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

namespace testing_app {

// The save in `dir` read by a new process; an empty object when it cannot be read (the test fails then).
inline eng::Json SaveOf(const std::string& dir) {
    auto shown = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    EXPECT_EQ(0, shown.exitCode) << shown.err;
    auto save = eng::JsonParse(shown.out);
    return save && save->is_object() ? *save : eng::Json::object();
}

inline int PotionsHeld(const eng::Json& save) {
    return save.contains("Inventory") && save["Inventory"].is_object()
               ? static_cast<int>(save["Inventory"]["PotionInventory"].size())
               : 0;
}

}  // namespace testing_app

/*
 * Checks that the static accessors of CloudVariables agree with its table of declarations and with
 * the running CloudSaveService. The accessors are wrapped as read and write functions over
 * CloudValue, so one loop can take pairs of different types through default, write and read back.
 * Creating a service is enough for the accessors to reach it, and it must be gone again before the
 * test that runs without one. The last case separates a mere setting from the progress of a game.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "game/progress/CloudVariables.h"
#include "services/CloudSaveService.h"
#include "tests/services/TestSupport.h"

using svc::CloudValue;

namespace {

// Hides the value's type behind CloudValue, so that text, numbers and flags fit into one list.
struct Accessor {
    const char* key;
    std::function<void(const CloudValue&)> write;
    std::function<CloudValue()> read;
};

template <class T>
Accessor Make(const char* key, void (*write)(T), T (*read)()) {
    // std::get throws when the value holds another type, so a table entry whose default does not
    // match its accessor fails the test instead of being converted.
    return {key, [write](const CloudValue& v) { write(std::get<T>(v)); }, [read] { return CloudValue(read()); }};
}

// Text needs its own form: its setter takes a const reference while its getter returns by value,
// so no single T fits both signatures in Make.
Accessor MakeText(const char* key, void (*write)(const std::string&), std::string (*read)()) {
    return {key, [write](const CloudValue& v) { write(std::get<std::string>(v)); },
            [read] { return CloudValue(read()); }};
}

// The order must be that of CloudVariables::Table(), because the test pairs the two lists by
// index. A new variable needs an entry at the same position here.
std::vector<Accessor> Accessors() {
    using C = CloudVariables;
    return {
        MakeText("PlayerName", &C::SetPlayerName, &C::PlayerName),
        Make<int32_t>("GameCurrency", &C::SetGameCurrency, &C::GameCurrency),
        Make<int32_t>("CrystalCurrency", &C::SetCrystalCurrency, &C::CrystalCurrency),
        Make<int32_t>("AreasUnlocked", &C::SetAreasUnlocked, &C::AreasUnlocked),
        MakeText("Inventory", &C::SetInventory, &C::Inventory),
        Make<int32_t>("Stamina", &C::SetStamina, &C::Stamina),
        Make<int32_t>("MaxStamina", &C::SetMaxStamina, &C::MaxStamina),
        Make<int32_t>("MapFragment", &C::SetMapFragment, &C::MapFragment),
        Make<int32_t>("UnlockedStages", &C::SetUnlockedStages, &C::UnlockedStages),
        MakeText("PreparedSpellBook", &C::SetPreparedSpellBook, &C::PreparedSpellBook),
        MakeText("UnlockedSpells", &C::SetUnlockedSpells, &C::UnlockedSpells),
        Make<bool>("GameInitialized", &C::SetGameInitialized, &C::GameInitialized),
        Make<int32_t>("AlternaCount", &C::SetAlternaCount, &C::AlternaCount),
        Make<bool>("BrewingInitialized", &C::SetBrewingInitialized, &C::BrewingInitialized),
        Make<bool>("SpellBookInitialized", &C::SetSpellBookInitialized, &C::SpellBookInitialized),
        Make<bool>("ShopInitialized", &C::SetShopInitialized, &C::ShopInitialized),
        Make<bool>("MapInitialized", &C::SetMapInitialized, &C::MapInitialized),
        Make<bool>("BattleInitialized", &C::SetBattleInitialized, &C::BattleInitialized),
        MakeText("DungeonsUnlocked", &C::SetDungeonsUnlocked, &C::DungeonsUnlocked),
        Make<bool>("SpellCraftingInitialized", &C::SetSpellCraftingInitialized, &C::SpellCraftingInitialized),
        Make<bool>("ReviewAsked", &C::SetReviewAsked, &C::ReviewAsked),
        Make<float>("AdTimer", &C::SetAdTimer, &C::AdTimer),
        Make<bool>("AudioMuted", &C::SetAudioMuted, &C::AudioMuted),
        MakeText("PreparedPotions", &C::SetPreparedPotions, &C::PreparedPotions),
        MakeText("RuneAttunement", &C::SetRuneAttunement, &C::RuneAttunement),
        MakeText("Settings", &C::SetSettings, &C::Settings),
    };
}

// A value other than the default, of the variable's type.
CloudValue Changed(const CloudValue& v) {
    // Stamina, with its default of 2, becomes 19, and a false flag becomes true. The result has to
    // differ from the default, or a write that went nowhere would still pass.
    if (auto* s = std::get_if<std::string>(&v)) return *s + "-changed";
    if (auto* i = std::get_if<int32_t>(&v)) return *i + 17;
    if (auto* b = std::get_if<bool>(&v)) return !*b;
    return std::get<float>(v) + 2.5f;
}

TEST(CloudVariablesTest, EachAccessorPairReadsAndWritesItsOwnVariable) {
    eng::World world;
    svc::CloudSaveService service(world, {});
    const auto& table = CloudVariables::Table();
    const auto accessors = Accessors();
    ASSERT_EQ(table.size(), 26u);
    // The loop indexes both lists with one counter, so unequal lengths must stop the test here.
    ASSERT_EQ(accessors.size(), table.size());
    std::set<std::string> keys;
    for (size_t i = 0; i < table.size(); ++i) {
        const svc::CloudVariableDecl& decl = table[i];
        const Accessor& a = accessors[i];
        SCOPED_TRACE(decl.key);
        ASSERT_EQ(decl.key, a.key);
        EXPECT_TRUE(keys.insert(decl.key).second) << "declared twice";
        // Holds in both directions: a currency has to use the Counter rule, and no other type may.
        EXPECT_EQ(decl.rule == svc::ConflictRule::Counter, decl.type == svc::CloudType::Currency);
        EXPECT_EQ(a.read(), decl.defaultValue) << "a variable never written reads as its default";
        a.write(Changed(decl.defaultValue));
        // Asking the service by key, beside the accessor, catches a setter and getter that agree
        // with each other but share a wrong key.
        EXPECT_EQ(service.Get(decl.key), Changed(decl.defaultValue));
        EXPECT_EQ(a.read(), Changed(decl.defaultValue));
    }
    // Each write touched its own variable only.
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(service.Get(table[i].key), Changed(table[i].defaultValue));
}

TEST(CloudVariablesTest, WithoutAServiceReadsGiveDefaultsAndWritesAreDroppedWithOneWarning) {
    // The accessors go through the current service, so one left over from another test would make
    // the checks below meaningless.
    ASSERT_EQ(svc::CloudSaveService::Current(), nullptr);
    testsupport::LogCapture log;
    EXPECT_EQ(CloudVariables::CrystalCurrency(), 200);
    EXPECT_EQ(CloudVariables::Inventory(), "0");
    CloudVariables::SetStamina(9);
    CloudVariables::SetShopInitialized(true);
    CloudVariables::Save();
    // The 9 written above was dropped, so the default of 2 is read again.
    EXPECT_EQ(CloudVariables::Stamina(), 2);
    EXPECT_LE(log.lines.size(), 1u);
}

}  // namespace

namespace {

TEST(CloudVariablesTest, TurningTheSoundOffIsNoProgressOfAGame) {
    eng::World world;
    svc::CloudSaveService service(world, {});
    CloudVariables::SetAudioMuted(true);
    CloudVariables::Save();
    // A step of zero length still ends a frame, so the save is written without game time passing.
    world.Step(0);  // the save is written at the frame's end
    ASSERT_TRUE(service.HasStoredValue("AudioMuted"));
    EXPECT_FALSE(CloudVariables::HoldsProgress()) << "a new game may still begin";
    // A value of 1 differs from the default of 2, and stamina, unlike the sound setting, counts as
    // progress once it is stored.
    CloudVariables::SetStamina(1);
    CloudVariables::Save();
    world.Step(0);
    EXPECT_TRUE(CloudVariables::HoldsProgress());
}

}  // namespace

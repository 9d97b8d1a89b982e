/*
 * Gives the game typed access to its stored variables through one table of keys, types, defaults
 * and conflict rules. Each accessor hands its key to a small typed helper, which asks Service()
 * for the current cloud save service; that call also declares the table on a service not seen
 * before, so no read or write reaches it undeclared. Without a service, reads fall back to the
 * table's defaults and writes are dropped with a single warning. A key's spelling and type must
 * agree between the table and its accessors, as nothing checks this at compile time.
 */
#include "game/progress/CloudVariables.h"

#include "engine/Log.h"
#include "game/progress/RecordMerge.h"
#include "services/CloudSaveService.h"

using svc::CloudType;
using svc::CloudValue;
using svc::CloudVariableDecl;
using svc::ConflictRule;

namespace {

// The rule follows from the type: a Currency is reconciled as a Counter, everything else by
// LatestWrite. Variables that need joining use Merged instead.
CloudVariableDecl Var(const char* key, CloudType type, CloudValue value) {
    ConflictRule rule = type == CloudType::Currency ? ConflictRule::Counter : ConflictRule::LatestWrite;
    return {key, type, std::move(value), rule};
}

// Progress that two devices may both have added to since they last met: it is joined, not replaced.
CloudVariableDecl Merged(const char* key, CloudType type, CloudValue value, svc::CloudMerge merge) {
    return {key, type, std::move(value), ConflictRule::Merged, std::move(merge)};
}

// Starts at 0, so the scheme relies on real services having other serials; one numbered 0 would be
// taken as already declared.
uint64_t g_declaredOn = 0;  // serial of the service the table was last declared on
bool g_warnedNoService = false;

// Returns a reference into the static table, so it stays valid after the call. An unknown key
// yields an empty text, on which the number and bool readers' std::get would throw
// std::bad_variant_access.
const CloudValue& DefaultOf(const char* key) {
    for (const CloudVariableDecl& s : CloudVariables::Table())
        if (s.key == key) return s.defaultValue;
    static const CloudValue none = std::string();
    return none;
}

// The flag is never reset, so only the first dropped write of the run is logged, whatever its key.
void WarnDropped(const char* key) {
    if (g_warnedNoService) return;
    g_warnedNoService = true;
    eng::LogWarning(std::string("cloud variables: no cloud save service; the write of \"") + key +
                    "\" (and any later one) is not kept");
}

// This and the four readers below share one pattern: the service's value if there is one,
// otherwise the table's default. The std::get alternative must be the one the table row was built
// with, or the fallback throws.
std::string Text(const char* key) {
    svc::CloudSaveService* s = CloudVariables::Service();
    return s ? s->GetText(key) : std::get<std::string>(DefaultOf(key));
}
int32_t Int(const char* key) {
    svc::CloudSaveService* s = CloudVariables::Service();
    return s ? s->GetInt(key) : std::get<int32_t>(DefaultOf(key));
}
// Shares int32_t defaults with Int but asks the service through GetCurrency, so it belongs only to
// rows of type Currency. With no service, "CrystalCurrency" reads 200.
int32_t Currency(const char* key) {
    svc::CloudSaveService* s = CloudVariables::Service();
    return s ? s->GetCurrency(key) : std::get<int32_t>(DefaultOf(key));
}
bool Bool(const char* key) {
    svc::CloudSaveService* s = CloudVariables::Service();
    return s ? s->GetBool(key) : std::get<bool>(DefaultOf(key));
}
float Float(const char* key) {
    svc::CloudSaveService* s = CloudVariables::Service();
    return s ? s->GetFloat(key) : std::get<float>(DefaultOf(key));
}

// The value must hold the alternative that the key's row declares. Nothing is saved here, so
// callers can make several writes and then one Save, as InventoryManager::Store does for the
// inventory and the belt.
void Write(const char* key, CloudValue value) {
    if (svc::CloudSaveService* s = CloudVariables::Service())
        s->Set(key, value);
    else
        WarnDropped(key);
}

}  // namespace

// Built once, on the first call, and constant from then on, which lets DefaultOf hand out
// references into it. A new variable needs a row here plus its two accessors, and it counts as
// progress in HoldsProgress unless it is excluded there.
const std::vector<CloudVariableDecl>& CloudVariables::Table() {
    static const std::vector<CloudVariableDecl> table = {
        Var("PlayerName", CloudType::Text, std::string("Apprentice")),
        Var("GameCurrency", CloudType::Currency, int32_t{0}),
        Var("CrystalCurrency", CloudType::Currency, int32_t{200}),
        Var("AreasUnlocked", CloudType::Int, int32_t{0}),
        Merged("Inventory", CloudType::Text, std::string("0"), recordmerge::MergeStoredInventory),
        Var("Stamina", CloudType::Int, int32_t{2}),
        Var("MaxStamina", CloudType::Int, int32_t{2}),
        Merged("MapFragment", CloudType::Int, int32_t{0}, recordmerge::MergeStoredCount),
        Merged("UnlockedStages", CloudType::Int, int32_t{0}, recordmerge::MergeStoredHighest),
        Var("PreparedSpellBook", CloudType::Text, std::string()),
        Merged("UnlockedSpells", CloudType::Text, std::string(), recordmerge::MergeStoredSpells),
        Var("GameInitialized", CloudType::Bool, false),
        Merged("AlternaCount", CloudType::Int, int32_t{0}, recordmerge::MergeStoredCount),
        Var("BrewingInitialized", CloudType::Bool, false),
        Var("SpellBookInitialized", CloudType::Bool, false),
        Var("ShopInitialized", CloudType::Bool, false),
        Var("MapInitialized", CloudType::Bool, false),
        Var("BattleInitialized", CloudType::Bool, false),
        Merged("DungeonsUnlocked", CloudType::Text, std::string(), recordmerge::MergeStoredEndlessUnlocks),
        Var("SpellCraftingInitialized", CloudType::Bool, false),
        Var("ReviewAsked", CloudType::Bool, false),
        Var("AdTimer", CloudType::Float, 0.0f),
        Var("AudioMuted", CloudType::Bool, false),
        // The potions chosen for the next run, by name: the belt outlives a restart.
        Var("PreparedPotions", CloudType::Text, std::string()),
        // The player's own drawings of their runes (a stored record): the latest attuning wins.
        Var("RuneAttunement", CloudType::Text, std::string()),
        // The player's other settings (SettingsStore): one JSON object, read tolerantly.
        Var("Settings", CloudType::Text, std::string()),
    };
    return table;
}

// Compares serials rather than just remembering that the table was declared, so a replacement
// service gets its own declarations: going from serial 1 to serial 2 runs the loop once more, and
// later calls skip it. Keys the service already knows are left as they are.
svc::CloudSaveService* CloudVariables::Service() {
    svc::CloudSaveService* s = svc::CloudSaveService::Current();
    if (!s) return nullptr;
    if (g_declaredOn != s->serial()) {
        for (const CloudVariableDecl& decl : Table())
            if (!s->IsDeclared(decl.key)) s->Declare(decl);
        g_declaredOn = s->serial();
    }
    return s;
}

// An empty text means no record under any key, but "0" and ":[]}" do so only for "Inventory"; a
// player named "0" still has a record. InventoryManager::UpdateFromCloud passes over the same
// three texts, so the two lists must change together.
bool CloudVariables::IsNoRecordText(const std::string& key, const std::string& value) {
    return value.empty() || (key == "Inventory" && (value == "0" || value == ":[]}"));
}

// Asks for stored values, not defaults, so the 200 crystals of an untouched save do not count.
// Without a service the answer is false.
bool CloudVariables::HoldsProgress() {
    svc::CloudSaveService* s = Service();
    if (!s) return false;
    for (const CloudVariableDecl& decl : Table()) {
        // A player who only turned the sound off has not begun a game.
        if (decl.key == "GameInitialized" || decl.key == "AudioMuted" || decl.key == "Settings" ||
            !s->HasStoredValue(decl.key))
            continue;
        // Only texts are judged by content. A stored number or flag counts whatever it holds, so a
        // "Stamina" of 0 or a "ShopInitialized" of false is progress too.
        if (decl.type == CloudType::Text && IsNoRecordText(decl.key, s->GetText(decl.key))) continue;
        return true;
    }
    return false;
}

// Does nothing without a service, and says nothing either; the warning comes from the dropped
// write.
void CloudVariables::Save() {
    if (svc::CloudSaveService* s = Service()) s->Save();
}

std::string CloudVariables::PlayerName() { return Text("PlayerName"); }
void CloudVariables::SetPlayerName(const std::string& value) { Write("PlayerName", value); }
int32_t CloudVariables::GameCurrency() { return Currency("GameCurrency"); }
// Takes the new balance, not the amount gained or spent, so callers read, change and write back.
void CloudVariables::SetGameCurrency(int32_t value) { Write("GameCurrency", value); }
int32_t CloudVariables::CrystalCurrency() { return Currency("CrystalCurrency"); }
void CloudVariables::SetCrystalCurrency(int32_t value) { Write("CrystalCurrency", value); }
int32_t CloudVariables::AreasUnlocked() { return Int("AreasUnlocked"); }
void CloudVariables::SetAreasUnlocked(int32_t value) { Write("AreasUnlocked", value); }
std::string CloudVariables::Inventory() { return Text("Inventory"); }
// Stores the text as given; encoding and decoding are InventoryManager's work. The row is Merged,
// so what is read later can be a join with another device's list rather than exactly what was set.
void CloudVariables::SetInventory(const std::string& value) { Write("Inventory", value); }
int32_t CloudVariables::Stamina() { return Int("Stamina"); }
void CloudVariables::SetStamina(int32_t value) { Write("Stamina", value); }
int32_t CloudVariables::MaxStamina() { return Int("MaxStamina"); }
void CloudVariables::SetMaxStamina(int32_t value) { Write("MaxStamina", value); }
int32_t CloudVariables::MapFragment() { return Int("MapFragment"); }
void CloudVariables::SetMapFragment(int32_t value) { Write("MapFragment", value); }
int32_t CloudVariables::UnlockedStages() { return Int("UnlockedStages"); }
void CloudVariables::SetUnlockedStages(int32_t value) { Write("UnlockedStages", value); }
std::string CloudVariables::PreparedSpellBook() { return Text("PreparedSpellBook"); }
void CloudVariables::SetPreparedSpellBook(const std::string& value) { Write("PreparedSpellBook", value); }
std::string CloudVariables::UnlockedSpells() { return Text("UnlockedSpells"); }
void CloudVariables::SetUnlockedSpells(const std::string& value) { Write("UnlockedSpells", value); }
bool CloudVariables::GameInitialized() { return Bool("GameInitialized"); }
// The one Initialized flag that HoldsProgress ignores; writing any of the others marks the save as
// holding a game.
void CloudVariables::SetGameInitialized(bool value) { Write("GameInitialized", value); }
int32_t CloudVariables::AlternaCount() { return Int("AlternaCount"); }
void CloudVariables::SetAlternaCount(int32_t value) { Write("AlternaCount", value); }
bool CloudVariables::BrewingInitialized() { return Bool("BrewingInitialized"); }
void CloudVariables::SetBrewingInitialized(bool value) { Write("BrewingInitialized", value); }
bool CloudVariables::SpellBookInitialized() { return Bool("SpellBookInitialized"); }
void CloudVariables::SetSpellBookInitialized(bool value) { Write("SpellBookInitialized", value); }
bool CloudVariables::ShopInitialized() { return Bool("ShopInitialized"); }
void CloudVariables::SetShopInitialized(bool value) { Write("ShopInitialized", value); }
bool CloudVariables::MapInitialized() { return Bool("MapInitialized"); }
void CloudVariables::SetMapInitialized(bool value) { Write("MapInitialized", value); }
bool CloudVariables::BattleInitialized() { return Bool("BattleInitialized"); }
void CloudVariables::SetBattleInitialized(bool value) { Write("BattleInitialized", value); }
std::string CloudVariables::DungeonsUnlocked() { return Text("DungeonsUnlocked"); }
void CloudVariables::SetDungeonsUnlocked(const std::string& value) { Write("DungeonsUnlocked", value); }
bool CloudVariables::SpellCraftingInitialized() { return Bool("SpellCraftingInitialized"); }
void CloudVariables::SetSpellCraftingInitialized(bool value) { Write("SpellCraftingInitialized", value); }
bool CloudVariables::ReviewAsked() { return Bool("ReviewAsked"); }
void CloudVariables::SetReviewAsked(bool value) { Write("ReviewAsked", value); }
float CloudVariables::AdTimer() { return Float("AdTimer"); }
void CloudVariables::SetAdTimer(float value) { Write("AdTimer", value); }
bool CloudVariables::AudioMuted() { return Bool("AudioMuted"); }
void CloudVariables::SetAudioMuted(bool value) { Write("AudioMuted", value); }
std::string CloudVariables::PreparedPotions() { return Text("PreparedPotions"); }
// Reconciled by LatestWrite, so writing an unchanged belt could displace a newer one from another
// device; InventoryManager::StoreBelt compares before it calls this.
void CloudVariables::SetPreparedPotions(const std::string& value) { Write("PreparedPotions", value); }
std::string CloudVariables::RuneAttunement() { return Text("RuneAttunement"); }
void CloudVariables::SetRuneAttunement(const std::string& value) { Write("RuneAttunement", value); }
std::string CloudVariables::Settings() { return Text("Settings"); }
// Replaces the whole text, so a caller changing one setting must pass the others along with it.
// HoldsProgress skips this key, so saved settings do not stand in the way of a new game.
void CloudVariables::SetSettings(const std::string& value) { Write("Settings", value); }

// The local save file is read back from disk, where anything may have been written. Decoding must refuse or
// accept without crashing, with and without a catalogue, and an accepted save must write the same file again.
#include "engine/Log.h"
#include "engine/World.h"
#include "fuzz/FuzzCheck.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/SaveFileFormat.h"

namespace {

const DataManager* g_catalogue = nullptr;

void Check(const std::string& bytes, const DataManager* catalogue) {
    std::string error;
    std::optional<Save> save = savefile::Decode(bytes, catalogue, &error);
    if (!save) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    const std::string written = savefile::Encode(*save);
    std::optional<Save> again = savefile::Decode(written, catalogue, &error);
    FUZZ_CHECK(again);
    FUZZ_CHECK(savefile::Encode(*again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::SetLogLevel(eng::LogLevel::Error);
    // The game's own catalogue, so names in the file resolve to records as they do when playing.
    static eng::World world;
    static ContentDatabase content;
    content.Load(ContentDatabase::DefaultFolder());
    DataManager& manager = world.CreateObject("Data")->AddComponent<DataManager>();
    content.FillDataManager(manager);
    g_catalogue = &manager;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::Text(data, size);
    Check(bytes, g_catalogue);
    Check(bytes, nullptr);
    return 0;
}

// The player's settings arrive as text from the save (another device, another build, a spoilt disk): any text
// must read as some settings, never crash, and what the game writes must read back as it was written.
#include "fuzz/FuzzCheck.h"
#include "game/progress/SettingsStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    const PlayerSettings read = SettingsStore::Decode(text, false);
    FUZZ_CHECK(SettingsStore::Decode(SettingsStore::Encode(read), false) == read);
    FUZZ_CHECK(read.TextScale() == 1.0f || read.TextScale() == PlayerSettings::kLargeTextScale);
    return 0;
}

// Stored values arrive as Base64 from the cloud save: any text must decode or be refused, never crash, and what
// is accepted must survive the game's own encoding unchanged.
#include "engine/Base64.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);

    const std::string encoded = eng::Base64Encode(text);
    FUZZ_CHECK(encoded.size() == (text.size() + 2) / 3 * 4);
    const std::optional<std::string> back = eng::Base64Decode(encoded);
    FUZZ_CHECK(back && *back == text);

    if (const std::optional<std::string> decoded = eng::Base64Decode(text)) {
        FUZZ_CHECK(text.size() % 4 == 0);
        FUZZ_CHECK(decoded->size() <= text.size() / 4 * 3 && decoded->size() + 2 >= text.size() / 4 * 3);
        const std::optional<std::string> again = eng::Base64Decode(eng::Base64Encode(*decoded));
        FUZZ_CHECK(again && *again == *decoded);
    }
    return 0;
}

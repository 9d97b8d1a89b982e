// `runes recognize` reads strokes from the command line and from batch files. Any text must parse or be refused
// with a message; a parsed stroke becomes one finger's frames, one per frame, down first and up last (unless it
// outlasts the longest replay and is cut with the finger still down), and short ones are recognised against every
// spell, as in a dungeon.
#include "app/RecognizeCommand.h"
#include "engine/Log.h"
#include "fuzz/FuzzCheck.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"

namespace {

// Recognising builds a dungeon scene and plays every frame: longer strokes stop at their frames, to keep runs short.
constexpr size_t kMaxRecognizedFrames = 90;

app::RecognizeCommand* g_recognize = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::SetLogLevel(eng::LogLevel::Error);
    static ContentDatabase content;
    content.Load(ContentDatabase::DefaultFolder());
    std::string error;
    auto book = app::RecognizeCommand::ChooseBook(content, "all", &error);
    static app::RecognizeCommand recognize(content, book ? *book : std::vector<std::shared_ptr<Spell>>{});
    g_recognize = &recognize;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<app::Stroke> stroke = app::RecognizeCommand::ParseStroke(fuzz::Text(data, size), &error);
    if (!stroke) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(!stroke->points.empty());

    const std::vector<plat::ScriptEntry> frames = app::RecognizeCommand::FingerFrames(*stroke);
    FUZZ_CHECK(frames.size() >= 2);
    FUZZ_CHECK(frames.front().phase == eng::TouchPhase::Began);
    const bool cut = frames.size() == static_cast<size_t>(app::RecognizeCommand::kMostFingerFrames);
    FUZZ_CHECK(frames.back().phase == eng::TouchPhase::Ended || cut);
    for (size_t k = 0; k < frames.size(); ++k) FUZZ_CHECK(frames[k].frame == static_cast<long>(k));

    if (frames.size() <= kMaxRecognizedFrames) {
        const app::RecognizeResult result = g_recognize->Recognize(*stroke);
        FUZZ_CHECK(result.result == "cast" || result.result == "fail" || result.result == "dropped" ||
                   result.result == "low-magic");
        if (result.traced) FUZZ_CHECK(result.scores.size() == g_recognize->book().size());
        app::RecognizeCommand::ResultJson(result);
    }
    return 0;
}

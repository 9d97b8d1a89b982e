// `runes recognize`: replays one finger stroke through the dungeon's own camera, touch input and player wizard,
// with a live target and full magic, and reports how the trace was decided. Every stroke gets a fresh player.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Command.h"
#include "engine/Math.h"
#include "game/combat/tracing/TraceGrid.h"
#include "platform/headless/TouchScript.h"

class ContentDatabase;
struct RuneAttunement;
class PlayerWizard;
class Spell;

namespace app {

int RunRecognize(const std::vector<std::string>& args, CommandIO& io);

struct StrokePoint {
    float x = 0, y = 0;  // screen pixels, origin top-left
    float t = 0;         // milliseconds, when the stroke is timed
};

struct Stroke {
    int width = 1080;
    int height = 1920;
    bool timed = false;
    std::vector<StrokePoint> points;
};

struct RecognizeResult {
    std::string result;      // "cast", "fail", "dropped" or "low-magic"
    std::string spell;       // the chosen spell; empty for none
    float score = -1;        // the chosen spell's score, -1 when no spell passed its threshold
    bool traced = false;     // a trace reached matching (so `scores` and `tracePoints` are filled)
    bool timedOut = false;   // the trace was ended by the player's time limit, not by the finger
    std::string recognizer;  // "grid" or "strokes": how the player scored the trace
    // Every book spell's score by that recognizer before its threshold, in slot order: the share of equal cells,
    // or the best cosine with the rune's stroke templates (-1 without templates).
    std::vector<std::pair<std::string, float>> scores;
    std::vector<eng::Vec3> tracePoints;  // the trace's world points before simplification
    TraceGrid trace;                     // the rasterised trace that was compared
    // The two highest scores, highest first; on equal scores the earlier slot first.
    std::vector<std::pair<std::string, float>> BestTwo() const;
};

class RecognizeCommand {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    static constexpr size_t kMostPoints = 10000;
    // A replay never plays more finger frames than this, whatever the stroke's times say.
    static constexpr long kMostFingerFrames = 60L * 60 * 60;
    // The replay goes on this long past the player's cast time limit. A trace still open then had its finger
    // held still (a held finger adds no trace time), which the replay does not wait out: it answers "fail".
    static constexpr float kReplayMarginSeconds = 10;

    // The stroke in `text`, or nullopt with `error` saying what is wrong with it.
    static std::optional<Stroke> ParseStroke(const std::string& text, std::string* error);
    // One touch per frame from frame 0: Began at the first point, Moved (Stationary when the finger did not
    // move), Ended on the frame after the last. Timed strokes are sampled at each frame's time, linearly
    // between points; untimed ones give one point per frame. A stroke longer than `mostFrames` frames is cut
    // there with the finger still down (no Ended).
    static std::vector<plat::ScriptEntry> FingerFrames(const Stroke& stroke, long mostFrames = kMostFingerFrames);

    // `spells`: "all", a comma-separated list of names, or empty for the starting book. Nullopt and `error`
    // when a name is not in the catalogue.
    static std::optional<std::vector<std::shared_ptr<Spell>>> ChooseBook(const ContentDatabase& content,
                                                                         const std::string& spells, std::string* error);

    RecognizeCommand(const ContentDatabase& content, std::vector<std::shared_ptr<Spell>> book);
    RecognizeResult Recognize(const Stroke& stroke) const;
    // Measuring tools may change the freshly set-up player before the stroke (for example its time limit).
    std::function<void(PlayerWizard&)> adjustPlayer;
    // The player's own runes, read beside the shipped ones; none: the shipped runes alone.
    std::shared_ptr<const RuneAttunement> attunement;
    const std::vector<std::shared_ptr<Spell>>& book() const { return book_; }

    static std::string ResultJson(const RecognizeResult& result);

private:
    const ContentDatabase& content_;
    std::vector<std::shared_ptr<Spell>> book_;
};

}  // namespace app

// Makes the runes and thresholds from people's drawings, seeing only the training participants: every drawing
// is replayed through the game once, each glyph's rune is its clean path or the cells most drawings mark
// (whichever recognises drawings of people left out better), then glyphs and thresholds are chosen.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/RecognizeCommand.h"
#include "bench/recognition_accuracy/StrokeSet.h"
#include "game/combat/tracing/TraceGrid.h"

struct TracedDrawing {
    const Drawing* drawing = nullptr;
    int glyph = -1;       // index into the tuner's glyph list
    bool traced = false;  // false: the game dropped it
    TraceGrid grid;
};

struct TunedRune {
    std::string glyph;
    std::string method;  // "clean path" or "majority"
    TraceGrid rune;
    float threshold = 0.7f;
};

class RuneTuner {
public:
    // How the thresholds weigh a wrong spell and a cast on a drawing of no rune against a failed trace.
    double wrongWeight = 4.0;
    double otherWeight = 0.2;

    RuneTuner(const app::RecognizeCommand& replay, std::vector<std::string> glyphs, std::vector<int> trainSubjects);

    // Replays every training drawing and each glyph's clean path through the game.
    void Trace(const StrokeSet& set);
    // Runes for `count` glyphs kept apart from each other, with their thresholds. Log lines go to `log`.
    std::vector<TunedRune> Tune(int count, std::vector<std::string>& log);

    // The clean path of a glyph as a stroke centred on the screen, `width` x `height` pixels over `seconds`.
    static app::Stroke CleanStroke(const std::string& glyph, float width, float height, float seconds);
    // The sizes and speeds a clean path is checked at: every rune must be cast from each of them.
    std::vector<app::Stroke> CleanStrokes(const std::string& glyph) const;

    const std::vector<TracedDrawing>& traced() const { return traced_; }

private:
    TraceGrid Majority(int glyph, int leftOutSubject) const;  // leftOutSubject 0: every training subject
    TraceGrid CleanRune(int glyph) const;
    bool Training(int subject) const;

    const app::RecognizeCommand& replay_;
    std::vector<std::string> glyphs_;
    std::vector<int> train_;
    std::vector<TracedDrawing> traced_;
    std::vector<std::vector<TraceGrid>> cleanTraces_;    // per glyph: its clean strokes, traced
    std::map<int, std::pair<float, float>> medianSize_;  // per glyph: drawn width and height on screen
};

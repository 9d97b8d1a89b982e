// Makes the stroke templates and thresholds of the shipped runes from people's drawings, seeing only the training
// participants: each glyph keeps its clean path and the drawings that best stand for the others' drawings of it,
// then every threshold is set so that drawings score against templates of other people only, as new players do.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/recognition_accuracy/StrokeSet.h"
#include "engine/Math.h"
#include "game/catalogue/runes/RuneStrokes.h"

class StrokeTemplateMaker {
public:
    using Shape = RuneStrokes::Shape;

    struct Rune {
        std::string glyph;
        std::vector<eng::Vec2> cleanPath;  // unit square, y up
    };

    int templatesPerGlyph = 30;  // people's drawings kept per glyph, besides the clean path
    // How the thresholds weigh a wrong spell and a cast on a drawing of no rune against a failed trace.
    double wrongWeight = 3.0;
    double otherWeight = 0.1;
    float margin = 0.04f;  // how far above its threshold a training drawing must score to count as recognised

    explicit StrokeTemplateMaker(std::vector<int> trainSubjects) : train_(std::move(trainSubjects)) {}

    // One training drawing as the game traced it (its world points); others' drawings are ignored.
    void Add(const Drawing& d, const std::vector<eng::Vec3>& tracePoints);
    // Templates and threshold per rune, in the order given (the book's slot order, which settles ties).
    std::vector<std::pair<std::string, RuneStrokes>> Make(const std::vector<Rune>& runes,
                                                          std::vector<std::string>& log) const;

private:
    struct Sample {
        int subject = 0;  // 0: a clean path
        std::string glyph;
        Shape shape{};
    };
    bool Training(int subject) const;

    std::vector<int> train_;
    std::vector<Sample> samples_;
};

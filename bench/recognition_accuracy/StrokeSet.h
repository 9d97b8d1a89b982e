// The recorded one-stroke drawings of people (one JSON object per line), and the measuring protocol's way of
// putting one on the phone screen: scaled by 3 about its box centre, centred on a 1080 x 1920 screen.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/RecognizeCommand.h"

struct Drawing {
    int subject = 0;
    std::string speed;
    std::string gesture;
    int rep = 0;
    std::vector<app::StrokePoint> points;  // capture pixels, y down, t in ms
};

class StrokeSet {
public:
    static constexpr int kScreenWidth = 1080;
    static constexpr int kScreenHeight = 1920;
    static constexpr float kScale = 3.0f;

    // Every drawing of the file, or nullopt with `error` naming the line that does not read.
    static std::optional<StrokeSet> Load(const std::string& path, std::string* error);

    // The drawing as the game's finger sees it (screen pixels, origin top-left, times kept).
    static app::Stroke OnScreen(const Drawing& d);
    // The centre of the drawing's bounding box, in its own coordinates.
    static std::pair<float, float> Centre(const Drawing& d);

    const std::vector<Drawing>& drawings() const { return drawings_; }
    std::vector<std::string> Gestures() const;  // sorted

private:
    std::vector<Drawing> drawings_;
};

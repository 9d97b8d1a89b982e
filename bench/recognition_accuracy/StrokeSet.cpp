/*
 * Reads recorded drawings from a text file with one JSON object per line and prepares them for
 * replay. Load checks that a drawing has points, which Centre and OnScreen rely on without
 * checking again. OnScreen uses Centre to place a drawing in the middle of the game's screen.
 */
#include "bench/recognition_accuracy/StrokeSet.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "engine/Json.h"

// One bad line rejects the whole file. `error` must not be null, as failures write to it directly.
std::optional<StrokeSet> StrokeSet::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return std::nullopt;
    }
    StrokeSet set;
    long number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines are counted before they are skipped, so a reported number matches the file.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string why;
        auto j = eng::JsonParse(line, &why);
        auto bad = [&](const std::string& what) {
            *error = path + ": line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        if (!j || !j->is_object()) return bad(why.empty() ? "not an object" : why);
        Drawing d;
        // A missing key, a short point or a wrong type throws here and is reported with its line
        // number.
        try {
            d.subject = j->at("subject").get<int>();
            d.speed = j->at("speed").get<std::string>();
            d.gesture = j->at("gesture").get<std::string>();
            d.rep = j->at("rep").get<int>();
            for (const eng::Json& p : j->at("points"))
                d.points.push_back({p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>()});
        } catch (const std::exception& e) {
            return bad(e.what());
        }
        if (d.points.empty()) return bad("a drawing without points");
        set.drawings_.push_back(std::move(d));
    }
    return set;
}

// The middle of the bounding box, not the mean of the points: x values 0, 0 and 10 give 5, however
// densely one side was sampled.
std::pair<float, float> StrokeSet::Centre(const Drawing& d) {
    float minX = d.points[0].x, maxX = minX, minY = d.points[0].y, maxY = minY;
    for (const app::StrokePoint& p : d.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
}

app::Stroke StrokeSet::OnScreen(const Drawing& d) {
    const auto [cx, cy] = Centre(d);
    app::Stroke s;
    s.width = kScreenWidth;
    s.height = kScreenHeight;
    s.timed = true;
    // Times are shifted to start at 0; a capture running from 20 to 120 becomes 0 to 100.
    const float t0 = d.points.front().t;
    for (const app::StrokePoint& p : d.points)
        s.points.push_back(
            {(p.x - cx) * kScale + kScreenWidth * 0.5f, (p.y - cy) * kScale + kScreenHeight * 0.5f, p.t - t0});
    return s;
}

std::vector<std::string> StrokeSet::Gestures() const {
    // The set removes repeats and gives the names in sorted order, whatever the order of the file.
    std::set<std::string> names;
    for (const Drawing& d : drawings_) names.insert(d.gesture);
    return {names.begin(), names.end()};
}

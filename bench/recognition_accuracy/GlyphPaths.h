// The clean path of each of the sixteen stroke glyphs, as a person draws it in one stroke: points in a unit box
// with y growing downward (screen convention), in drawing order. Runes can be made from these, and tests trace them.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace glyphs {

struct GlyphPath {
    const char* name;
    std::vector<std::pair<float, float>> points;
};

inline std::vector<std::pair<float, float>> Ellipse(int steps) {
    // From the top, first towards the left, closing where it began.
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i <= steps; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
        pts.emplace_back(0.5f - 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a));
    }
    return pts;
}

inline const std::vector<GlyphPath>& All() {
    static const std::vector<GlyphPath> paths = {
        {"arrow", {{0.0f, 1.0f}, {0.95f, 0.05f}, {0.5f, 0.05f}, {0.95f, 0.05f}, {0.85f, 0.5f}}},
        {"caret", {{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}},
        {"check", {{0.0f, 0.65f}, {0.4f, 1.0f}, {1.0f, 0.0f}}},
        {"circle", Ellipse(48)},
        {"delete_mark", {{0.2f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}}},
        {"left_curly_brace",
         {{1.0f, 0.0f},
          {0.65f, 0.03f},
          {0.5f, 0.12f},
          {0.5f, 0.4f},
          {0.0f, 0.5f},
          {0.5f, 0.6f},
          {0.5f, 0.88f},
          {0.65f, 0.97f},
          {1.0f, 1.0f}}},
        {"left_sq_bracket", {{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}},
        {"pigtail",
         {{0.0f, 0.85f},
          {0.3f, 0.95f},
          {0.55f, 0.7f},
          {0.7f, 0.35f},
          {0.65f, 0.05f},
          {0.5f, 0.0f},
          {0.38f, 0.2f},
          {0.4f, 0.6f},
          {0.5f, 0.95f},
          {0.75f, 1.0f},
          {1.0f, 0.85f}}},
        {"question_mark",
         {{0.0f, 0.2f},
          {0.1f, 0.05f},
          {0.35f, 0.0f},
          {0.7f, 0.02f},
          {0.95f, 0.15f},
          {0.9f, 0.35f},
          {0.6f, 0.5f},
          {0.3f, 0.6f},
          {0.25f, 0.75f},
          {0.3f, 1.0f}}},
        {"rectangle", {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}},
        {"right_curly_brace",
         {{0.0f, 0.0f},
          {0.35f, 0.03f},
          {0.5f, 0.12f},
          {0.5f, 0.4f},
          {1.0f, 0.5f},
          {0.5f, 0.6f},
          {0.5f, 0.88f},
          {0.35f, 0.97f},
          {0.0f, 1.0f}}},
        {"right_sq_bracket", {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}},
        {"star", {{0.15f, 1.0f}, {0.5f, 0.0f}, {0.85f, 1.0f}, {0.0f, 0.36f}, {1.0f, 0.36f}, {0.15f, 1.0f}}},
        {"triangle", {{0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}}},
        {"v", {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}},
        {"x", {{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}}},
    };
    return paths;
}

inline const GlyphPath* Find(const std::string& name) {
    for (const GlyphPath& g : All())
        if (name == g.name) return &g;
    return nullptr;
}

// The path as a timed stroke: `width` x `height` pixels centred on (cx, cy), drawn at an even speed over
// `seconds`, one sample every 5 ms. Returns (x, y, t in ms) triples.
inline std::vector<std::vector<float>> AsStroke(const GlyphPath& g, float cx, float cy, float width, float height,
                                                float seconds) {
    std::vector<std::pair<float, float>> px;
    for (auto [x, y] : g.points) px.emplace_back(cx + (x - 0.5f) * width, cy + (y - 0.5f) * height);
    float length = 0;
    for (size_t i = 1; i < px.size(); ++i)
        length += std::hypot(px[i].first - px[i - 1].first, px[i].second - px[i - 1].second);
    std::vector<std::vector<float>> out;
    const float totalMs = seconds * 1000.0f;
    const int samples = static_cast<int>(totalMs / 5.0f);
    size_t seg = 1;
    float before = 0;  // path length up to the start of segment `seg`
    for (int s = 0; s <= samples; ++s) {
        float along = length * static_cast<float>(s) / static_cast<float>(samples);
        while (seg + 1 < px.size()) {
            float segLen = std::hypot(px[seg].first - px[seg - 1].first, px[seg].second - px[seg - 1].second);
            if (before + segLen >= along) break;
            before += segLen;
            ++seg;
        }
        float segLen = std::hypot(px[seg].first - px[seg - 1].first, px[seg].second - px[seg - 1].second);
        float f = segLen > 0 ? std::fmin(1.0f, (along - before) / segLen) : 1.0f;
        out.push_back({px[seg - 1].first + (px[seg].first - px[seg - 1].first) * f,
                       px[seg - 1].second + (px[seg].second - px[seg - 1].second) * f,
                       totalMs * static_cast<float>(s) / static_cast<float>(samples)});
    }
    return out;
}

}  // namespace glyphs

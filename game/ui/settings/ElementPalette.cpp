/*
 * Looks up a colour and a line shape for an element from two fixed tables, both indexed by the
 * element's numeric value. The colour-safe setting is read afresh on each query, so callers that
 * ask again pick up a change.
 */
#include "game/ui/settings/ElementPalette.h"

#include <array>
#include <cmath>

#include "game/progress/SettingsStore.h"

namespace {

// Sizes both tables and bounds both lookups; a new element needs a row in each, at the index of
// its value.
constexpr size_t kPaletteElements = 8;

// A colour-blind-safe set of hues (orange-red against bluish green, blues apart by lightness), by Element.
const std::array<eng::Color, kPaletteElements> kSafeElementColours = {{
    {0.80f, 0.47f, 0.65f, 1},  // Arcane: reddish purple
    {0.90f, 0.40f, 0.05f, 1},  // Fire: vermillion
    {0.00f, 0.45f, 0.80f, 1},  // Water: blue
    {0.00f, 0.62f, 0.45f, 1},  // Earth: bluish green
    {0.45f, 0.78f, 0.96f, 1},  // Wind: sky blue
    {0.85f, 0.85f, 0.85f, 1},  // All: grey
    {0.94f, 0.89f, 0.26f, 1},  // Lightning: yellow
    {0.95f, 0.97f, 1.00f, 1},  // Ice: white
}};

// The loop runs one step past the last corner, so the final point falls back on the first and
// closes the line: 16 corners give 17 points, starting at (0.95, 0.5) when turn is 0.
std::vector<eng::Vec2> MarkPolygon(int corners, float turn) {
    std::vector<eng::Vec2> points;
    for (int i = 0; i <= corners; ++i) {
        const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        points.push_back({0.5f + 0.45f * std::cos(a), 0.5f + 0.45f * std::sin(a)});
    }
    return points;
}

// Steps by 36 degrees from straight up, alternating tip and notch: i = 0 is a tip at (0.5, 0.97),
// i = 5 a notch at (0.5, 0.3), and i = 10 returns to the first tip.
std::vector<eng::Vec2> MarkStar() {
    std::vector<eng::Vec2> points;
    for (int i = 0; i <= 10; ++i) {
        const float a = 1.5707963f + 3.1415926f * static_cast<float>(i) / 5.0f;
        const float r = i % 2 == 0 ? 0.47f : 0.2f;
        points.push_back({0.5f + r * std::cos(a), 0.5f + r * std::sin(a)});
    }
    return points;
}

// Built on the first call and kept for the whole run, so the references MarkPoints returns stay
// valid.
const std::array<std::vector<eng::Vec2>, kPaletteElements>& ElementMarkTable() {
    static const std::array<std::vector<eng::Vec2>, kPaletteElements> marks = {{
        {{0.5f, 0.05f}, {0.95f, 0.5f}, {0.5f, 0.95f}, {0.05f, 0.5f}, {0.5f, 0.05f}},     // Arcane: diamond
        {{0.5f, 0.95f}, {0.95f, 0.1f}, {0.05f, 0.1f}, {0.5f, 0.95f}},                    // Fire: triangle
        MarkPolygon(16, 0),                                                              // Water: ring
        {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}, {0.1f, 0.1f}},          // Earth: square
        {{0.05f, 0.35f}, {0.3f, 0.65f}, {0.55f, 0.35f}, {0.8f, 0.65f}, {0.95f, 0.45f}},  // Wind: wave
        MarkStar(),                                                                      // All: star
        {{0.65f, 0.95f}, {0.3f, 0.5f}, {0.65f, 0.5f}, {0.35f, 0.05f}},                   // Lightning: bolt
        {{0.1f, 0.1f}, {0.9f, 0.9f}, {0.5f, 0.5f}, {0.1f, 0.9f}, {0.9f, 0.1f}},          // Ice: cross
    }};
    return marks;
}

}  // namespace

eng::Color ElementPalette::SafeColour(Element element) {
    const auto i = static_cast<size_t>(element);
    return i < kPaletteElements ? kSafeElementColours[i] : eng::Color{0.7f, 0.7f, 0.7f, 1};
}

eng::Color ElementPalette::Colour(Element element, eng::Color usual) {
    return SettingsStore::Current().colourSafe ? SafeColour(element) : usual;
}

const std::vector<eng::Vec2>& ElementPalette::MarkPoints(Element element) {
    // An empty list that outlives the call, since the function returns a reference even for a
    // value outside the table.
    static const std::vector<eng::Vec2> none;
    const auto i = static_cast<size_t>(element);
    return i < kPaletteElements ? ElementMarkTable()[i] : none;
}

bool ElementPalette::MarksShown() { return SettingsStore::Current().colourSafe; }

/*
 * Checks that a player's five elements stay distinguishable in the safe palette for two kinds of
 * colour-blind eyes, and that the marks of eight elements differ in shape. Each colour is made
 * linear, projected through a matrix and compared with the others by straight-line distance. Marks
 * are compared point by point within a small tolerance.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "game/ui/settings/ElementPalette.h"

namespace {

float LinearChannel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

using Mat3 = std::array<std::array<float, 3>, 3>;

// How a colour looks to red-blind and to green-blind eyes (Viénot, Brettel and Mollon's projection, linear RGB).
const Mat3 kProtanopia = {{{0.11238f, 0.88762f, 0}, {0.11238f, 0.88762f, 0}, {0.00401f, -0.00401f, 1}}};
const Mat3 kDeuteranopia = {{{0.29275f, 0.70725f, 0}, {0.29275f, 0.70725f, 0}, {-0.02234f, 0.02234f, 1}}};

// The result is linear RGB. The first two rows of either matrix are equal, so red and green come
// out the same and their difference counts twice under the root in Apart.
std::array<float, 3> SeenBy(const Mat3& m, eng::Color c) {
    const float lin[3] = {LinearChannel(c.r), LinearChannel(c.g), LinearChannel(c.b)};
    std::array<float, 3> out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i] += m[i][j] * lin[j];
    return out;
}

float Apart(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The usual colours put Arcane and Water within 0.05 of each other for green-blind eyes; the safe palette keeps
// every pair of a player's elements well apart for both common kinds of colour blindness.
TEST(ElementPaletteTest, ThePlayersElementsStayApartForRedBlindAndGreenBlindEyes) {
    const Element elements[] = {Element::Arcane, Element::Fire, Element::Water, Element::Earth, Element::Wind};
    const std::pair<const char*, const Mat3*> eyes[] = {{"red-blind", &kProtanopia}, {"green-blind", &kDeuteranopia}};
    for (auto [what, matrix] : eyes)
        for (Element a : elements)
            for (Element b : elements) {
                // Takes each unordered pair once, ten for each kind of eye, and leaves out an
                // element against itself, whose distance of 0 would fail.
                if (a >= b) continue;
                const float apart = Apart(SeenBy(*matrix, ElementPalette::SafeColour(a)),
                                          SeenBy(*matrix, ElementPalette::SafeColour(b)));
                EXPECT_GT(apart, 0.15f) << what << ": " << ElementName(a) << " and " << ElementName(b);
            }
}

TEST(ElementPaletteTest, EveryElementHasAMarkOfItsOwn) {
    for (int a = 0; a < 8; ++a) {
        const auto& mark = ElementPalette::MarkPoints(static_cast<Element>(a));
        EXPECT_GE(mark.size(), 3u) << ElementName(static_cast<Element>(a));
        for (const eng::Vec2& p : mark) {
            EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1) << "inside its widget";
        }
        for (int b = 0; b < a; ++b) {
            const auto& other = ElementPalette::MarkPoints(static_cast<Element>(b));
            bool same = mark.size() == other.size();
            // The sizes were compared first, so other[i] stays in range. Points are matched in
            // order, so the same outline begun at another corner would count as different.
            for (size_t i = 0; same && i < mark.size(); ++i)
                same = std::abs(mark[i].x - other[i].x) < 1e-3f && std::abs(mark[i].y - other[i].y) < 1e-3f;
            EXPECT_FALSE(same) << ElementName(static_cast<Element>(a)) << " and "
                               << ElementName(static_cast<Element>(b));
        }
    }
    EXPECT_TRUE(ElementPalette::MarkPoints(static_cast<Element>(99)).empty());
}

}  // namespace

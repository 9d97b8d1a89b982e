// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include "platform/sdl/LiquidShader.h"

namespace {

TEST(LiquidShaderTest, TheWobbleTiltsAndRipplesTheSurfaceAroundItsRestingHeight) {
    // Eight segments need nine points, running from x 0 to x 1. With both wobble values at zero
    // they all stay at the given height.
    const auto still = plat::LiquidShader::Surface(0, 0, 0.45f, 8);
    ASSERT_EQ(still.size(), 9u);
    for (const eng::Vec2& p : still) EXPECT_FLOAT_EQ(p.y, 0.45f);
    EXPECT_FLOAT_EQ(still.front().x, 0);
    EXPECT_FLOAT_EQ(still.back().x, 1);

    const auto tilted = plat::LiquidShader::Surface(0.4f, 0, 0.45f, 8);
    EXPECT_LT(tilted.front().y, 0.45f);
    EXPECT_GT(tilted.back().y, 0.45f);
    EXPECT_NEAR(tilted[4].y, 0.45f, 1e-6f) << "it tilts about the middle";
    // Point 4 of 0 to 8 is the middle, so each end moves by half of this difference.
    EXPECT_NEAR(tilted.back().y - tilted.front().y, plat::LiquidShader::kTilt * 0.4f, 1e-5f);

    const auto rippled = plat::LiquidShader::Surface(0, 1, 0.45f, 8);
    // Starting at the opposite ends of the 0 to 1 range lets the first point replace both.
    float lo = 1, hi = 0;
    for (const eng::Vec2& p : rippled) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    EXPECT_GT(hi - lo, plat::LiquidShader::kRipple) << "a ripple rises and falls";

    // Far larger wobbles than above, near the top at 0.9, must still yield heights from 0 to 1.
    for (const eng::Vec2& p : plat::LiquidShader::Surface(50, -50, 0.9f, 8))
        EXPECT_TRUE(p.y >= 0 && p.y <= 1) << "a wild wobble stays inside the bottle";
}

}  // namespace

#endif

// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sdl/AudioOutput.h"

// SDL's dummy audio driver stands in for a sound card, so the test runs on machines without one.
TEST(AudioOutputTest, EverySoundRecipeIsSynthesisedAndTheWorldIsHeardAsLongAsTheDeviceIsOpen) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const ContentDatabase& content = ContentDatabase::Game();
    ASSERT_FALSE(content.sounds.empty());
    eng::World world, other;
    {
        plat::AudioOutput out(world, content);
        ASSERT_TRUE(out.open()) << SDL_GetError();
        EXPECT_EQ(out.clipCount(), static_cast<int>(content.sounds.size()));
        ASSERT_TRUE(world.audio.output);
        EXPECT_FALSE(other.audio.output) << "only the device's own world is heard";
        // A play of a real clip and of an unknown one both reach the mixer without harm.
        eng::AudioClip unknown{"no such sound", 1};
        eng::AudioEvent e;
        e.clip = content.Sound(content.sounds.front().name);
        world.audio.Tell(e);
        e.clip = &unknown;
        world.audio.Tell(e);
    }
    EXPECT_FALSE(world.audio.output) << "a closed device no longer listens";
    unsetenv("SDL_AUDIODRIVER");
}

#endif  // RUNES_HAVE_SDL

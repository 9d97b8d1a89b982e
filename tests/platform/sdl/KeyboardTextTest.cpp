// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "platform/sdl/KeyboardText.h"

namespace {

SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

TEST(KeyboardText, KeysTypeIntoTheFocusedFieldOnlyAndOtherKeysPassOn) {
    eng::World world;
    auto& field = world.CreateObject("Name")->AddComponent<eng::InputField>();
    field.SetTextWithoutNotify("Apprentice");
    std::string submitted;
    field.onSubmit = [&](const std::string& t) { submitted = t; };
    plat::KeyboardText keyboard(world);

    EXPECT_FALSE(keyboard.Handle(Text("x")));  // nothing focused: the key is not text for the game
    field.ActivateInputField();
    EXPECT_TRUE(keyboard.Handle(Text("M")));
    EXPECT_TRUE(keyboard.Handle(Text("\xC3\xAB")));  // ë
    EXPECT_TRUE(keyboard.Handle(Text("r")));
    EXPECT_TRUE(keyboard.Handle(Key(SDLK_BACKSPACE)));
    EXPECT_EQ(field.text(), "M\xC3\xAB");
    EXPECT_FALSE(keyboard.Handle(Key(SDLK_F12)));  // the screenshot key still works while typing
    EXPECT_TRUE(keyboard.Handle(Key(SDLK_RETURN)));
    EXPECT_EQ(submitted, "M\xC3\xAB");
}

}  // namespace
#endif

/*
 * Checks that buttons under a root are given a click sound that plays once for each press. The
 * fixture sets up a manager with a single click clip and counts its starts at the world's audio
 * output. Buttons are then pressed directly, both the ones fitted in place and copies made from
 * them, and the running count shows a doubled or lost sound.
 */
#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/fx/AudioManager.h"
#include "game/fx/ButtonAudio.h"

namespace {

class ButtonAudioTest : public ::testing::Test {
protected:
    eng::World world;
    eng::AudioClip click{"click", 0.05f};
    AudioManager* audio = nullptr;
    int clicks = 0;

    void SetUp() override {
        audio = &world.CreateObject("AudioManager")->AddComponent<AudioManager>();
        audio->ButtonClickAudioSource = &world.CreateObject("Clicks")->AddComponent<eng::AudioSource>();
        audio->ButtonClicks = {&click};
        world.audio.output = [this](const eng::AudioEvent& e) {
            // Adds 1 only for a start of the click clip; other events add 0.
            clicks += e.kind == eng::AudioEvent::Kind::Play && e.clip == &click;
        };
    }
};

TEST_F(ButtonAudioTest, EveryButtonUnderARootClicksOncePerPressCopiesAndTemplatesIncluded) {
    eng::GameObject* panel = world.CreateObject("Panel");
    eng::Button& ok = world.CreateObject("Ok", panel)->AddComponent<eng::Button>();
    world.CreateObject("Label", panel);
    eng::GameObject* proto = world.CreateTemplate("Row");
    proto->AddComponent<eng::Button>();
    ButtonAudio::AddToButtons(*panel);
    ButtonAudio::AddToButtons(*panel);  // twice: still one click each
    ButtonAudio::AddToButtons(*proto);
    EXPECT_EQ(world.FindObject("Label")->GetComponent<ButtonAudio>(), nullptr) << "only buttons get one";

    EXPECT_TRUE(ok.Click());
    EXPECT_EQ(clicks, 1);
    // The copy was never passed to AddToButtons: its sound must come along from the template.
    eng::GameObject* row = world.Instantiate(*proto);
    EXPECT_TRUE(row->GetComponent<eng::Button>()->Click());
    EXPECT_EQ(clicks, 2) << "a copy of a template clicks once";
    eng::GameObject* okCopy = world.Instantiate(ok.gameObject());
    EXPECT_TRUE(okCopy->GetComponent<eng::Button>()->Click());
    EXPECT_EQ(clicks, 3) << "a copy of a live button clicks once too";

    world.Destroy(&audio->gameObject());
    // The destruction is carried out as the world steps, so the press must come after it.
    world.Step(0.1f);
    EXPECT_TRUE(ok.Click());
    EXPECT_EQ(clicks, 3) << "without an audio manager a press is silent";
}

}  // namespace

/*
 * Drives a RandomSFX component through its two triggers, being enabled and a direct Play(), and
 * records the name of each clip the world's audio output reports as played. Forced random integers
 * make the picks predictable. The later steps show that neither a cleared playOnEnable nor an
 * empty clip list adds to the record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/fx/RandomSFX.h"

namespace {

TEST(RandomSFXTest, PlaysARandomClipWhenEnabledAndOnRequestAndNothingWithoutClips) {
    eng::World world;
    std::vector<std::string> heard;
    world.audio.output = [&heard](const eng::AudioEvent& e) {
        if (e.kind == eng::AudioEvent::Kind::Play) heard.push_back(e.clip->name);
    };
    eng::AudioClip a{"a", 0.1f}, b{"b", 0.1f}, c{"c", 0.1f};
    eng::GameObject* holder = world.CreateObject("Voice");
    // Kept inactive until the clips and the player are set, so the enable under test finds them
    // ready.
    holder->SetActive(false);
    auto& sfx = holder->AddComponent<RandomSFX>();
    sfx.AudioPlayer = &world.CreateObject("Player")->AddComponent<eng::AudioSource>();
    sfx.SFX = {&a, &b, &c};
    // The forced integer is the index into SFX: 1 picks "b" on enabling, 2 picks "c" on Play().
    world.random.ForceInt(1);
    holder->SetActive(true);
    world.random.ForceInt(2);
    sfx.Play();
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "c"}));

    sfx.playOnEnable = false;
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(heard.size(), 2u) << "playOnEnable off: enabling is silent";

    sfx.SFX.clear();
    sfx.Play();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(world.random.PendingForced(), 0u);
}

}  // namespace

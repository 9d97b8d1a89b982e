/*
 * Turns the content's "audio" section into one AudioManager object whose sources hang below it as
 * child objects, then in a separate pass gives the scene's buttons their click. Each source is
 * created through one helper and handed to the manager by pointer, so the manager's object has to
 * exist first. A setting that is left out falls back to the value passed beside its key, either
 * the manager's own default or a number given here.
 */
#include "game/scenes/SceneAudio.h"

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/ContentEntry.h"
#include "game/catalogue/content/SettingsReader.h"
#include "game/fx/AudioManager.h"
#include "game/fx/ButtonAudio.h"

namespace {

// Used only when the content names no count of its own.
constexpr int kDefaultMonsterSources = 3;

eng::AudioSource& Source(eng::World& world, eng::GameObject* parent, const std::string& name, float volume) {
    auto& source = world.CreateObject(name, parent)->AddComponent<eng::AudioSource>();
    source.volume = volume;
    return source;
}

}  // namespace

AudioManager& SceneAudio::Build(eng::World& world, const ContentDatabase& content, const eng::AudioClip* music) {
    SettingsReader settings(content);
    ContentEntry audio = settings.Section("audio");
    eng::GameObject* root = world.CreateObject("AudioManager");
    auto& manager = root->AddComponent<AudioManager>();
    manager.SceneMusic = music;
    manager.MusicVolume = audio.Bounded("MusicVolume", manager.MusicVolume);
    manager.MusicFadeTime = audio.Bounded("MusicFadeTime", manager.MusicFadeTime);

    // A name the content has no sound for is dropped, so the manager's list never receives a null
    // clip from here.
    for (const std::string& name : audio.SoundNames("ButtonClicks"))
        if (const eng::AudioClip* clip = content.Sound(name)) manager.ButtonClicks.push_back(clip);
    manager.ButtonClickAudioSource = &Source(world, root, "Button Clicks", audio.Bounded("ClickVolume", 0.7f));
    manager.EffectAudioSource = &Source(world, root, "Effects", audio.Bounded("EffectVolume", 1.0f));

    // The ring's size is fixed here: a count of 3 makes "Monster 0" to "Monster 2", all at the
    // same volume, and a count of 0 adds none.
    const int ring = audio.BoundedInt("MonsterSources", kDefaultMonsterSources);
    const float monsterVolume = audio.Bounded("MonsterVolume", 0.9f);
    for (int i = 0; i < ring; ++i)
        manager.MonsterAudioSource.push_back(&Source(world, root, "Monster " + std::to_string(i), monsterVolume));

    const float stingVolume = audio.Bounded("EntranceVolume", 0.8f);
    // Each key does double duty, as the child object's name and as the setting that names its
    // clip; the slot beside it is the manager's field to fill.
    const std::pair<const char*, eng::Ref<eng::AudioSource>*> stings[] = {
        {"BattleEntrance", &manager.BattleEntrance},
        {"ObstacleEntrance", &manager.ObstacleEntrance},
        {"BossEntrance", &manager.BossEntrance},
        {"CompletionEntrance", &manager.CompletionEntrance},
        {"RestEntrance", &manager.RestEntrance}};
    for (auto [key, slot] : stings) {
        eng::AudioSource& source = Source(world, root, key, stingVolume);
        source.clip = audio.Sound(key);
        *slot = &source;
    }
    return manager;
}

void SceneAudio::AddButtonClicks(eng::World& world) {
    std::vector<eng::Button*> buttons;
    // The true asks for hidden buttons as well, which would otherwise stay silent once shown.
    world.FindAll(buttons, true);
    for (eng::Button* button : buttons)
        if (!button->gameObject().GetComponent<ButtonAudio>()) button->gameObject().AddComponent<ButtonAudio>();
}

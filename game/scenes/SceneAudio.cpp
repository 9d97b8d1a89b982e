#include "game/scenes/SceneAudio.h"

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/catalogue/ContentDatabase.h"
#include "game/fx/AudioManager.h"
#include "game/fx/ButtonAudio.h"

namespace {

constexpr int kDefaultMonsterSources = 3;
constexpr int kMostMonsterSources = 16;

void Warn(const std::string& key, const std::string& problem) {
    std::string line = "settings.json: audio.";
    line.append(key).append(": ").append(problem);
    eng::LogWarning(line);
}

const eng::Json* Find(const eng::Json* audio, const char* key) {
    if (!audio || !audio->is_object()) return nullptr;
    auto it = audio->find(key);
    return it == audio->end() ? nullptr : &*it;
}

const eng::AudioClip* Clip(const ContentDatabase& content, const std::string& key, const eng::Json& name) {
    if (!name.is_string()) {
        Warn(key, "must be a sound's name");
        return nullptr;
    }
    const eng::AudioClip* clip = content.Sound(name.get<std::string>());
    if (!clip) Warn(key, "no sound named \"" + name.get<std::string>() + "\"");
    return clip;
}

float AudioNumber(const eng::Json* audio, const char* key, float fallback) {
    const eng::Json* j = Find(audio, key);
    if (!j) return fallback;
    if (j->is_number()) return j->get<float>();
    Warn(key, "must be a number; the default stays");
    return fallback;
}

eng::AudioSource& Source(eng::World& world, eng::GameObject* parent, const std::string& name, float volume) {
    auto& source = world.CreateObject(name, parent)->AddComponent<eng::AudioSource>();
    source.volume = volume;
    return source;
}

}  // namespace

AudioManager& SceneAudio::Build(eng::World& world, const ContentDatabase& content, const eng::AudioClip* music) {
    const eng::Json* audio = content.Settings("audio");
    eng::GameObject* root = world.CreateObject("AudioManager");
    auto& manager = root->AddComponent<AudioManager>();
    manager.SceneMusic = music;
    manager.MusicVolume = AudioNumber(audio, "MusicVolume", manager.MusicVolume);
    manager.MusicFadeTime = AudioNumber(audio, "MusicFadeTime", manager.MusicFadeTime);

    if (const eng::Json* clicks = Find(audio, "ButtonClicks"); clicks && clicks->is_array()) {
        for (size_t i = 0; i < clicks->size(); ++i)
            if (const eng::AudioClip* clip = Clip(content, "ButtonClicks[" + std::to_string(i) + "]", (*clicks)[i]))
                manager.ButtonClicks.push_back(clip);
    }
    manager.ButtonClickAudioSource = &Source(world, root, "Button Clicks", AudioNumber(audio, "ClickVolume", 0.7f));
    manager.EffectAudioSource = &Source(world, root, "Effects", AudioNumber(audio, "EffectVolume", 1.0f));

    int ring = kDefaultMonsterSources;
    if (const eng::Json* count = Find(audio, "MonsterSources")) {
        if (count->is_number_integer() && count->get<int>() >= 1 && count->get<int>() <= kMostMonsterSources)
            ring = count->get<int>();
        else
            Warn("MonsterSources", "must be a whole number from 1 to " + std::to_string(kMostMonsterSources) + "; " +
                                       std::to_string(ring) + " it is");
    }
    const float monsterVolume = AudioNumber(audio, "MonsterVolume", 0.9f);
    for (int i = 0; i < ring; ++i)
        manager.MonsterAudioSource.push_back(&Source(world, root, "Monster " + std::to_string(i), monsterVolume));

    const float stingVolume = AudioNumber(audio, "EntranceVolume", 0.8f);
    const std::pair<const char*, eng::Ref<eng::AudioSource>*> stings[] = {
        {"BattleEntrance", &manager.BattleEntrance},
        {"ObstacleEntrance", &manager.ObstacleEntrance},
        {"BossEntrance", &manager.BossEntrance},
        {"CompletionEntrance", &manager.CompletionEntrance},
        {"RestEntrance", &manager.RestEntrance}};
    for (auto [key, slot] : stings) {
        eng::AudioSource& source = Source(world, root, key, stingVolume);
        if (const eng::Json* name = Find(audio, key)) source.clip = Clip(content, key, *name);
        *slot = &source;
    }
    return manager;
}

void SceneAudio::AddButtonClicks(eng::World& world) {
    std::vector<eng::Button*> buttons;
    world.FindAll(buttons, true);
    for (eng::Button* button : buttons)
        if (!button->gameObject().GetComponent<ButtonAudio>()) button->gameObject().AddComponent<ButtonAudio>();
}

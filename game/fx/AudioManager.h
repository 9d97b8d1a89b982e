// The scene's sound desk: button clicks, one-shot effect sounds, monster sounds over a ring of sources, the
// entrance sting of each room event, the scene's music (cross-faded through the MusicPlayer) and the mute
// setting, which lives in the save. Every game sound that is not a scene object's own goes through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Ref.h"
#include "game/runtime/Singleton.h"

class AudioManager : public Singleton<AudioManager> {
public:
    std::vector<const eng::AudioClip*> ButtonClicks;
    eng::Ref<eng::AudioSource> ButtonClickAudioSource;
    eng::Ref<eng::AudioSource> EffectAudioSource;
    int32_t m_MonsterAudioIndex = 0;
    std::vector<eng::Ref<eng::AudioSource>> MonsterAudioSource;
    eng::Ref<eng::AudioSource> BattleEntrance;
    eng::Ref<eng::AudioSource> ObstacleEntrance;
    eng::Ref<eng::AudioSource> BossEntrance;
    eng::Ref<eng::AudioSource> CompletionEntrance;
    eng::Ref<eng::AudioSource> RestEntrance;

    // The scene's tune, faded in when the scene starts unless someone asked for another first; none fades the
    // previous scene's tune out.
    const eng::AudioClip* SceneMusic = nullptr;
    float MusicVolume = 0.6f;
    float MusicFadeTime = 1.5f;  // seconds of a cross-fade between two tunes

    void ButtonClick();
    void PlayEffectAudio(const eng::AudioClip* clip);
    void PlayMonsterAudio(const eng::AudioClip* clip, float pitch);
    void PlayEntranceAudio(const std::string& AudioID);
    // Cross-fades the music to `clip` (nullptr: to silence).
    void PlayMusic(const eng::AudioClip* clip);

    // The player's mute setting: kept in the save, applied to the whole world's sound.
    static bool Muted();
    void SetMuted(bool muted);
    void ToggleMute() { SetMuted(!Muted()); }

    void Start() override;
    void OnDestroy() override;

private:
    void OnNewValues(const std::vector<std::string>& keys);
    void ApplyMute();
    bool listening_ = false;
    bool musicAsked_ = false;  // the run chose its tune before this scene's start: SceneMusic gives way
};

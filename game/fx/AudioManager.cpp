/*
 * Puts clips on the scene's audio sources and plays them, passes music on to the MusicPlayer, and
 * turns the saved mute flag into the world's volume. The play methods do not look at the mute
 * flag: ApplyMute sets one volume for the whole world, at start, on SetMuted and when the save
 * reports new values. A request whose source or clip list is missing is dropped quietly.
 */
#include "game/fx/AudioManager.h"

#include "engine/Delegate.h"
#include "engine/World.h"
#include "game/fx/MusicPlayer.h"
#include "game/progress/CloudVariables.h"
#include "services/CloudSaveService.h"

namespace {

void Replay(eng::AudioSource* source) {
    if (source) source->Play();
}

}  // namespace

void AudioManager::ButtonClick() {
    eng::AudioSource* source = ButtonClickAudioSource.get();
    if (ButtonClicks.empty() || !source) return;
    // With three clips the call is Range(0, 3), which must leave out its upper bound to give an
    // index from 0 to 2.
    source->clip = ButtonClicks[static_cast<size_t>(world().random.Range(0, static_cast<int>(ButtonClicks.size())))];
    source->Play();
}

void AudioManager::PlayEffectAudio(const eng::AudioClip* clip) {
    eng::AudioSource* source = EffectAudioSource.get();
    if (!source) return;
    source->clip = clip;
    source->Play();
}

void AudioManager::PlayMonsterAudio(const eng::AudioClip* clip, float pitch) {
    // Must come before the wrap below: with no sources the index would wrap to 0 and still read
    // past the end.
    if (MonsterAudioSource.empty()) return;
    // The ring moves on before it plays, so the first sound after start is on source 1 (with two or more).
    ++m_MonsterAudioIndex;
    // With three sources, index 2 goes to 3 and wraps to 0; with one source it wraps to 0 every
    // time.
    if (m_MonsterAudioIndex >= static_cast<int32_t>(MonsterAudioSource.size())) m_MonsterAudioIndex = 0;
    eng::AudioSource* source = MonsterAudioSource[static_cast<size_t>(m_MonsterAudioIndex)].get();
    if (!source) return;
    source->Stop();
    source->clip = clip;
    source->pitch = pitch;
    source->Play();
}

void AudioManager::PlayEntranceAudio(const std::string& AudioID) {
    if (AudioID == "Battle")
        Replay(BattleEntrance.get());
    else if (AudioID == "Obstacle")
        Replay(ObstacleEntrance.get());
    else if (AudioID == "Rest")
        Replay(RestEntrance.get());
    else if (AudioID == "Boss")
        Replay(BossEntrance.get());
    else if (AudioID == "Completion")
        Replay(CompletionEntrance.get());
}

void AudioManager::PlayMusic(const eng::AudioClip* clip) {
    // Set for nullptr too, so a request for silence made before Start also keeps SceneMusic from
    // playing.
    musicAsked_ = true;
    MusicPlayer::Find(world()).CrossFadeTo(clip, MusicVolume, MusicFadeTime);
}

bool AudioManager::Muted() { return CloudVariables::AudioMuted(); }

void AudioManager::SetMuted(bool muted) {
    // The save is written only on a real change, while the volume is applied either way.
    if (muted != Muted()) {
        CloudVariables::SetAudioMuted(muted);
        CloudVariables::Save();
    }
    ApplyMute();
}

void AudioManager::ApplyMute() { world().audio.SetVolume(Muted() ? 0.0f : 1.0f); }

void AudioManager::Start() {
    ApplyMute();
    // Another device may change the setting; the save tells us when its values arrive.
    if (svc::CloudSaveService* service = CloudVariables::Service()) {
        service->AddNewValuesHandler(
            svc::CloudSaveService::NewValuesHandler::Bind<&AudioManager::OnNewValues>(this));
        // Remembered so that OnDestroy takes the handler back; the handler is bound to this object
        // and must not outlive it.
        listening_ = true;
    }
    if (!musicAsked_) PlayMusic(SceneMusic);
}

void AudioManager::OnDestroy() {
    if (!listening_) return;
    if (svc::CloudSaveService* service = CloudVariables::Service())
        service->RemoveNewValuesHandler(
            svc::CloudSaveService::NewValuesHandler::Bind<&AudioManager::OnNewValues>(this));
}

void AudioManager::OnNewValues(const std::vector<std::string>&) { ApplyMute(); }

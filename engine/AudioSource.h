// A sound player. Headless it only keeps count and time (a clip lasts its length over the pitch, a loop until
// stopped); every start, stop and change of volume or pitch also goes to its world's listener (`World::audio`),
// where the frontend's mixer makes the sound.
#pragma once

#include "engine/AudioClip.h"
#include "engine/AudioListener.h"
#include "engine/Component.h"

namespace eng {

class AudioSource : public ComponentBase<AudioSource> {
public:
    const AudioClip* clip = nullptr;
    float volume = 1;  // a change while playing reaches the mixer at the source's next Update
    float pitch = 1;   // playback speed; 0 or less holds the sound in place
    bool loop = false;
    bool playOnAwake = false;  // start `clip` before the first frame and whenever the object is enabled again

    // Starts `clip` from its beginning, cutting off what this source was playing. Nothing without a clip, and
    // nothing (but a log line) from a disabled source or one on an inactive object.
    void Play();
    // Plays `shot` over whatever plays now; it does not change clip, isPlaying or the position.
    void PlayOneShot(const AudioClip* shot, float volumeScale = 1);
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds into the current clip

    int playCount() const { return playCount_; }  // Play calls that started a clip
    int oneShotCount() const { return oneShotCount_; }
    const AudioClip* lastPlayed() const { return lastPlayed_; }  // by Play or PlayOneShot

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Tell(AudioEvent::Kind kind, const AudioClip* sound, float vol) const;
    float time_ = 0;
    float toldVolume_ = 1;  // what the listener last heard of the main sound's volume and pitch
    float toldPitch_ = 1;
    bool playing_ = false;
    bool hadStart_ = false;
    int playCount_ = 0;
    int oneShotCount_ = 0;
    const AudioClip* lastPlayed_ = nullptr;
};

}  // namespace eng

// The music: two looping sources on an object that outlives scene loads, so one scene's tune fades into the
// next one's instead of stopping dead. Found through the world like every manager; made on first use.
#pragma once

#include <array>

#include "engine/AudioSource.h"
#include "engine/Ref.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"

class UThread;

class MusicPlayer : public Singleton<MusicPlayer> {
public:
    // The scene's player, made (surviving scene loads) when there is none yet.
    static MusicPlayer& Find(eng::World& world);

    // Fades `clip` in to `volume` over `seconds` while the tune playing now fades out; nullptr fades to silence.
    // The tune already playing is kept, only brought to the new volume.
    void CrossFadeTo(const eng::AudioClip* clip, float volume, float seconds);
    // The tune that is (or is becoming) the one heard; nullptr in silence.
    const eng::AudioClip* current() const;
    eng::AudioSource* Source(int index) const { return sources_[static_cast<size_t>(index & 1)].get(); }
    int activeIndex() const { return active_; }
    bool fading() const { return fade_.Running(); }

    void Awake() override;

private:
    struct Ramp {
        float from = 0;
        float to = 0;
    };
    void Fade(UThread& task);

    std::array<eng::Ref<eng::AudioSource>, 2> sources_;
    std::array<Ramp, 2> ramps_;
    int active_ = 0;
    float fadeSeconds_ = 0;
    TaskRef fade_;
};

#include "game/fx/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/runtime/UThread.h"

namespace {

constexpr float kHalfPi = 1.5707963f;

}  // namespace

MusicPlayer& MusicPlayer::Find(eng::World& world) {
    if (MusicPlayer* found = world.FindFirst<MusicPlayer>()) return *found;
    eng::GameObject* holder = world.CreateObject("Music");
    world.DontDestroyOnLoad(holder);
    return holder->AddComponent<MusicPlayer>();
}

void MusicPlayer::Awake() {
    for (size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i]) continue;
        auto& s = world().CreateObject(i == 0 ? "Music A" : "Music B", &gameObject())->AddComponent<eng::AudioSource>();
        s.loop = true;
        s.volume = 0;
        sources_[i] = &s;
    }
}

const eng::AudioClip* MusicPlayer::current() const {
    // A stopped source counts as silence even if it still has its clip, so asking for that clip
    // again starts it anew.
    const eng::AudioSource* s = sources_[static_cast<size_t>(active_)].get();
    return s && s->isPlaying() ? s->clip : nullptr;
}

void MusicPlayer::CrossFadeTo(const eng::AudioClip* clip, float volume, float seconds) {
    eng::AudioSource* now = sources_[static_cast<size_t>(active_)].get();
    if (!now || !sources_[static_cast<size_t>(active_ ^ 1)]) return;
    if (clip != current()) {
        // The other source takes the new tune; whatever still faded out there is cut (the mixer smooths it).
        active_ ^= 1;
        eng::AudioSource& next = *sources_[static_cast<size_t>(active_)];
        next.Stop();
        next.clip = clip;
        next.volume = 0;
        next.loop = true;
        if (clip) next.Play();
    }
    for (size_t i = 0; i < sources_.size(); ++i) {
        const bool incoming = static_cast<int>(i) == active_;
        ramps_[i] = {sources_[i]->volume, incoming && sources_[i]->isPlaying() ? std::max(0.0f, volume) : 0.0f};
    }
    fadeSeconds_ = seconds;
    fade_.End();
    fade_ = UThread::StartThread(WhileOwnerLives(this, &MusicPlayer::Fade), "Music Fade");
    // A cut (no fade time) is heard at once rather than a frame later.
    if (seconds <= 0) {
        for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->volume = ramps_[i].to;
    }
}

// Equal-power curves: the sum of the two tunes stays as loud through the fade as either alone.
void MusicPlayer::Fade(UThread& task) {
    const float share = fadeSeconds_ > 0 ? std::clamp(task.timeLive() / fadeSeconds_, 0.0f, 1.0f) : 1.0f;
    for (size_t i = 0; i < sources_.size(); ++i) {
        eng::AudioSource* s = sources_[i].get();
        if (!s) continue;
        const Ramp& r = ramps_[i];
        // Halfway, sine and cosine are both about 0.707: two tunes at 0.6 each stand at about
        // 0.424, and the squares still add up to 0.36.
        s->volume = r.to >= r.from ? r.from + (r.to - r.from) * std::sin(share * kHalfPi)
                                   : r.to + (r.from - r.to) * std::cos(share * kHalfPi);
        if (share >= 1 && r.to <= 0) s->Stop();
    }
    if (share >= 1) task.End();
}

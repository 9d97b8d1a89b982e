/*
 * Feeds a world's audio events to a private mixer and keeps what it mixes as 16-bit samples. The
 * constructor renders the clips and hooks the world's audio output; after that, events reach the
 * mixer as they happen, and RecordFrame, called after each step, draws out the time that passed.
 * Both sides share frames_, which stamps a started sound.
 */
#include "platform/sound/SoundRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sound/SoundSynth.h"

namespace plat {

SoundRecorder::SoundRecorder(eng::World& world, const ContentDatabase& content)
    : world_(world), worldSerial_(world.serial()) {
    for (const SoundRecipe& recipe : content.sounds) mixer_.AddClip(recipe.name, SoundSynth::Render(recipe, kSampleRate));
    eng::AudioEvent volume;
    volume.kind = eng::AudioEvent::Kind::Volume;
    volume.volume = world_.audio.volume();
    mixer_.Handle(volume);
    world_.audio.output = [this](const eng::AudioEvent& e) { OnEvent(e); };
}

SoundRecorder::~SoundRecorder() {
    // The world may be gone first, so it is looked up by address and serial before its member is
    // touched.
    if (eng::World::IsLive(&world_, worldSerial_)) world_.audio.output = nullptr;
}

void SoundRecorder::OnEvent(const eng::AudioEvent& event) {
    const bool starts = event.kind == eng::AudioEvent::Kind::Play || event.kind == eng::AudioEvent::Kind::OneShot;
    if (starts && event.clip) started_.push_back({event.clip->name, frames_});
    mixer_.Handle(event);
}

void SoundRecorder::RecordFrame(double seconds) {
    // Rounding the running total, not each frame, keeps the error from adding up: frames of 1/144
    // s give 333, 334, 333 samples, 1000 in all.
    const long long before = std::llround(seconds_ * kSampleRate);
    seconds_ += std::max(0.0, seconds);
    const int count = static_cast<int>(std::llround(seconds_ * kSampleRate) - before);
    ++frames_;
    if (count <= 0) return;
    scratch_.assign(static_cast<size_t>(count) * kChannels, 0.0f);
    mixer_.Mix(scratch_.data(), count);
    for (float v : scratch_)
        samples_.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
}

float SoundRecorder::Peak() const {
    int peak = 0;
    for (int16_t s : samples_) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

float SoundRecorder::Rms() const {
    if (samples_.empty()) return 0;
    double sum = 0;
    for (int16_t s : samples_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())) / 32767.0);
}

long SoundRecorder::ClippedSamples() const {
    // Clamping in RecordFrame puts louder values exactly on these two limits.
    return std::count_if(samples_.begin(), samples_.end(), [](int16_t s) { return s >= 32767 || s <= -32767; });
}

}  // namespace plat

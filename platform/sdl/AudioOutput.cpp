/*
 * Connects the world's audio events to an SDL device. Events enter the mixer under the device
 * lock, while SDL's audio thread pulls mixed samples through Callback. The clips are rendered
 * before the device opens, so the table is complete by then. If no device opens, the object stays
 * alive but attaches nothing to the world.
 */
#include "platform/sdl/AudioOutput.h"

#include <SDL.h>

#include <cstring>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "platform/sound/SoundSynth.h"

namespace plat {

AudioOutput::AudioOutput(eng::World& world, const ContentDatabase& content)
    : world_(world), worldSerial_(world.serial()) {
    for (const SoundRecipe& recipe : content.sounds) {
        mixer_.AddClip(recipe.name, SoundSynth::Render(recipe, kSampleRate));
        ++clips_;
    }
    // Only a subsystem started here is shut down by the destructor; one already running is left to
    // whoever started it.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            eng::LogWarning(std::string("frontend: no sound: ") + SDL_GetError());
            return;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    // The last 0 allows no changes to the format, so SDL converts if it must and Callback can
    // count on stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        eng::LogWarning(std::string("frontend: no sound device: ") + SDL_GetError());
        return;
    }
    // The mixer starts at the listener's volume: a game muted before the device opened stays silent.
    eng::AudioEvent volume;
    volume.kind = eng::AudioEvent::Kind::Volume;
    volume.volume = world_.audio.volume();
    mixer_.Handle(volume);
    world_.audio.output = [this](const eng::AudioEvent& e) { OnEvent(e); };
    // SDL opens a device paused; it is released only after the volume and the listener are in
    // place.
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) {
        // The world may be gone first, so its liveness is asked before its output is cleared.
        if (eng::World::IsLive(&world_, worldSerial_)) world_.audio.output = nullptr;
        // Closing ends the callbacks, which must happen before mixer_ is destroyed.
        SDL_CloseAudioDevice(device_);
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::OnEvent(const eng::AudioEvent& event) {
    SDL_LockAudioDevice(device_);
    mixer_.Handle(event);
    SDL_UnlockAudioDevice(device_);
}

void AudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    std::memset(stream, 0, static_cast<size_t>(bytes));
    // A stereo frame takes 2 * 4 = 8 bytes, so 8192 bytes are 1024 frames. Mix adds to the buffer,
    // hence the clearing first.
    static_cast<AudioOutput*>(self)->mixer_.Mix(out, bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace plat

// Plays its sources one after another on a time table: each time its object is enabled it starts over with a
// task that starts source k once the task has run longer than SourceDelays[k] seconds, stopping source k - 1.
// The delays count from the task's start, so they must rise; Sources needs at least as many entries.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class UThread;

class AudioSequence : public eng::ComponentBase<AudioSequence> {
public:
    std::vector<eng::Ref<eng::AudioSource>> Sources;
    std::vector<float> SourceDelays;
    int32_t SequenceProgress = 0;

    void OnEnable() override;

private:
    void Step(UThread& task);
};

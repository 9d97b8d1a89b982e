/*
 * OnEnable rewinds the index and starts a task whose Step starts at most one source per call.
 */
#include "game/fx/AudioSequence.h"

#include "game/runtime/UThread.h"

void AudioSequence::OnEnable() {
    SequenceProgress = 0;
    UThread::StartThread(WhileOwnerLives(this, &AudioSequence::Step), "default");
}

void AudioSequence::Step(UThread& task) {
    const size_t next = static_cast<size_t>(SequenceProgress);
    // Once the table is used up the task ends, and the last source plays on without being stopped
    // here.
    if (SequenceProgress < 0 || next >= SourceDelays.size()) return task.End();
    if (task.timeLive() <= SourceDelays[next]) return;
    if (next > 0 && next - 1 < Sources.size())
        if (eng::AudioSource* previous = Sources[next - 1].get()) previous->Stop();
    eng::AudioSource* source = next < Sources.size() ? Sources[next].get() : nullptr;
    if (!source) return task.End();
    source->Play();
    ++SequenceProgress;
}

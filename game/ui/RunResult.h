// What the screen after a run is told: how the run ended, how far it went, what was won and kept and what was
// lost. A plain record: the run fills it, the result screen words it.
#pragma once

#include <string>
#include <vector>

enum class RunEnd { kCompleted = 0, kLeft = 1, kFell = 2 };

struct RunResult {
    RunEnd end = RunEnd::kLeft;
    int stageReached = 1;
    int stageCount = 0;  // the run's stages; 0 for an endless run, which has no last one
    std::vector<std::string> won;
    std::vector<std::string> lost;
};

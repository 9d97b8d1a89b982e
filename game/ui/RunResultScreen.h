// The screen after every run, over the faded dungeon: how the run ended, how far it went, what was won and kept,
// what was lost, and one control ("ReturnToTower") back to the tower, which the run binds.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/RunResult.h"

class RunResultScreen : public eng::ComponentBase<RunResultScreen> {
public:
    eng::ObjRef m_Panel;
    eng::Ref<eng::Text> m_Title;
    eng::Ref<eng::Text> m_Progress;
    eng::Ref<eng::Text> m_Won;
    eng::Ref<eng::Text> m_Lost;

    void Show(const RunResult& result);
    bool Showing() const;

    static std::string Title(RunEnd end);
    static std::string Progress(const RunResult& result);
    // The things in the order given, the same things counted ("Fire Shard x2"), or `none` when there are none.
    static std::string Listing(const std::vector<std::string>& things, const std::string& none);
};

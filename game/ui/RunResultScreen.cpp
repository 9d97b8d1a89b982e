/*
 * Turns a finished run's record into the words of the result screen. Show passes the record
 * through the static helpers Title, Progress and Listing, writes each text that is present and
 * then activates the panel. The helpers depend only on their arguments, so the wording can be had
 * without a screen.
 */
#include "game/ui/RunResultScreen.h"

#include <utility>

#include "engine/GameObject.h"

// The texts are set before the panel is activated, so it never appears with the words of an
// earlier run.
void RunResultScreen::Show(const RunResult& result) {
    if (eng::Text* t = m_Title.get()) t->text = Title(result.end);
    if (eng::Text* t = m_Progress.get()) t->text = Progress(result);
    if (eng::Text* t = m_Won.get()) t->text = Listing(result.won, "Nothing won this time.");
    if (eng::Text* t = m_Lost.get()) t->text = Listing(result.lost, "Nothing lost.");
    if (eng::GameObject* panel = m_Panel.get()) panel->SetActive(true);
}

bool RunResultScreen::Showing() const {
    const eng::GameObject* panel = m_Panel.get();
    return panel && panel->activeInHierarchy();
}

// kLeft leaves the switch for the last return, which also answers for a value outside the enum.
std::string RunResultScreen::Title(RunEnd end) {
    switch (end) {
        case RunEnd::kCompleted:
            return "Run Completed!";
        case RunEnd::kFell:
            return "You Have Fallen";
        case RunEnd::kLeft:
            break;
    }
    return "You Left the Dungeon";
}

// A stageCount of 0 marks an endless run, so even a completed one skips the first line. Stage 4
// reads "Reached stage 4 of 10" with ten stages, and "Reached stage 4 of the endless run" with 0.
std::string RunResultScreen::Progress(const RunResult& result) {
    if (result.end == RunEnd::kCompleted && result.stageCount > 0)
        return "All " + std::to_string(result.stageCount) + " stages cleared";
    std::string line = "Reached stage " + std::to_string(result.stageReached);
    if (result.stageCount > 0) return line + " of " + std::to_string(result.stageCount);
    return line + " of the endless run";
}

// Empty names are dropped before counting, so a list of nothing else also gives `none`. A, B, A
// becomes "A x2, B".
std::string RunResultScreen::Listing(const std::vector<std::string>& things, const std::string& none) {
    // First-seen order, so the list reads in the order the run gave or took.
    std::vector<std::pair<std::string, int>> counted;
    for (const std::string& thing : things) {
        if (thing.empty()) continue;
        auto it = counted.begin();
        while (it != counted.end() && it->first != thing) ++it;
        if (it == counted.end())
            counted.emplace_back(thing, 1);
        else
            ++it->second;
    }
    if (counted.empty()) return none;
    std::string text;
    for (const auto& [thing, count] : counted) {
        if (!text.empty()) text += ", ";  // wrapped by the text box: a long run still fits the screen
        text += count > 1 ? thing + " x" + std::to_string(count) : thing;
    }
    return text;
}

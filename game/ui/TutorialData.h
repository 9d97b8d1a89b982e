// One tutorial script as the runner plays it: its steps, its dialogue lines and what the tower camera does
// afterwards. Made from the content's tutorial record; an after-action the game does not know reads as None.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TutorialDefinition;

enum class ATAction : int32_t { None = 0, Brewing = 1, Spell = 2, Journey = 3 };

// "None", "Brewing", "Spell", "Journey"; anything else is None.
ATAction ATActionFromName(const std::string& name);

struct TutorialData {
    std::string name;                        // the content's name for the script, for reports
    std::vector<std::string> TutorialStage;  // "DIALOGUE", "RENAME", or a step that shows nothing new
    std::vector<std::string> Dialogue;
    ATAction AfterAction = ATAction::None;

    static TutorialData From(const TutorialDefinition& definition);
};

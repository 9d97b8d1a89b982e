/*
 * Copies a content tutorial record into the value the runner keeps, so a playing script no longer
 * depends on the record; after-action names must match exactly, capitals included.
 */
#include "game/ui/TutorialData.h"

#include "game/catalogue/content/ContentDatabase.h"

ATAction ATActionFromName(const std::string& name) {
    if (name == "Brewing") return ATAction::Brewing;
    if (name == "Spell") return ATAction::Spell;
    if (name == "Journey") return ATAction::Journey;
    return ATAction::None;
}

TutorialData TutorialData::From(const TutorialDefinition& definition) {
    TutorialData data;
    data.name = definition.name;
    data.TutorialStage = definition.TutorialStage;
    data.Dialogue = definition.Dialogue;
    data.AfterAction = ATActionFromName(definition.AfterAction);
    return data;
}

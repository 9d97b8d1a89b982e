// Makes the shared action records the content names: one record per action definition, of the class its
// kind word names ("SADoT", "PAMystery", ...; the words are the catalogue's, in ActionKinds.h). Every spell or
// potion naming that action then holds the same record.
#pragma once

#include <memory>
class ContentDatabase;
class SpellAction;
class PotionAction;
struct ActionDefinition;

class ActionRegistry {
public:
    // Null (with a log line naming the action) for a kind no action class has. The record takes the
    // definition's properties (an instant cast).
    static std::shared_ptr<SpellAction> MakeSpellAction(const ActionDefinition& definition);
    // A mystery action's possible effects are found by name among `content`'s potions; unknown names are logged
    // and left out.
    static std::shared_ptr<PotionAction> MakePotionAction(const ActionDefinition& definition,
                                                          const ContentDatabase& content);

    // Gives the content's spells and potions their action records. Content whose spells and potions already hold
    // records is left as it is, so records in use by a running battle are never replaced.
    static void Bind(ContentDatabase& content);
};

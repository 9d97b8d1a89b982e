/*
 * Tests the tutorial runner, which walks a script of named steps and puts up a dialogue line for
 * the steps that have one. Each test starts with a new world holding a player profile, a hidden
 * panel and a text under it. It drives the script through stage calls or the profile's hooks, then
 * reads back the text, the panel and the recorded camera moves. Stage changes show at once, but
 * closing takes half a second of stepped frames, so a test that checks the ending has to step the
 * world past it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/PlayerDataManager.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/Tutorial.h"

namespace {

// The pointers refer to objects that live in the world, so they are good only while those objects
// exist; the hook test destroys the runner and must not use tutorial afterwards.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile = &world.CreateObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
        profile->PlayerName = "Apprentice";
        eng::GameObject* root = world.CreateObject("TutorialCanvas");
        tutorial = &root->AddComponent<Tutorial>();
        holder = world.CreateObject("TutorialHolder", root);
        // The panel starts hidden, so a test that finds it active knows that a script opened it.
        holder->SetActive(false);
        tutorial->m_TutorialHolder = holder;
        line = &world.CreateObject("TutorialText", holder)->AddComponent<eng::Text>();
        tutorial->m_DialogueText = line;
        // Records each requested station index in order instead of moving a camera, so comparing
        // the whole list catches an extra move as well as a wrong one.
        tutorial->TransitionToCamera = [this](int index) { cameraMoves.push_back(index); };
        // The hook test uses profile->hooks without stepping first, so the hooks have to be in
        // place by the end of this frame.
        Step();
    }
    void Step(int frames = 1) {
        // Sixty frames make one second, so the half-second close spans 30 of them.
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
    static TutorialData Script(std::vector<std::string> steps, std::vector<std::string> lines,
                               ATAction after = ATAction::None) {
        return {"test", std::move(steps), std::move(lines), after};
    }

    eng::World world;
    PlayerDataManager* profile = nullptr;
    Tutorial* tutorial = nullptr;
    eng::GameObject* holder = nullptr;
    eng::Text* line = nullptr;
    std::vector<int> cameraMoves;
};

// The name is matched together with its signs before loose signs are dropped: %name% becomes
// Apprentice, while %Name% matches nothing and only loses its signs. NEWLINE is replaced with or
// without signs around it, and a space beside it is kept.
TEST_F(TutorialTest, FinalTextExpandsNewLinesAndTheNameAndDropsPerCentSigns) {
    struct Case {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"Welcome, %name%!", "Welcome, Apprentice!"},
        {"Rest%NEWLINE%well", "Rest\nwell"},
        {"Rest NEWLINEwell", "Rest \nwell"},
        {"50%", "50"},
        {"A%B%C", "ABC"},
        {"%Name% stays", "Name stays"},  // only the exact word is the name
        {"no marks at all", "no marks at all"},
        {"%name%%name%", "ApprenticeApprentice"},
    };
    for (const Case& c : cases) EXPECT_EQ(tutorial->GetFinalText(c.raw), c.shown) << c.raw;
    // The name is read from the profile at each call; a copy taken earlier would still give
    // Apprentice here.
    profile->PlayerName = "Merlina";
    EXPECT_EQ(tutorial->GetFinalText("Well done, %name%."), "Well done, Merlina.");
}

TEST_F(TutorialTest, BackAndNextWalkTheLinesAndBackAtTheFirstStepDoesNothing) {
    tutorial->ShowTutorial(Script({"DIALOGUE", "DIALOGUE", "DIALOGUE"}, {"one", "two", "three"}));
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(line->text, "one");
    tutorial->PrevStage();
    EXPECT_EQ(tutorial->StageIndex, 0);
    EXPECT_EQ(line->text, "one");
    tutorial->NextStage();
    tutorial->NextStage();
    EXPECT_EQ(line->text, "three");
    tutorial->PrevStage();
    EXPECT_EQ(line->text, "two");
    tutorial->PrevStage();
    EXPECT_EQ(line->text, "one");
    EXPECT_EQ(tutorial->DialogueIndex, 0);
}

TEST_F(TutorialTest, StepsThatShowNothingKeepTheLineAndTheLastStepClosesAfterHalfASecondRunningRunAfterOnce) {
    int ran = 0;
    tutorial->ShowTutorial(Script({"DIALOGUE", "WAIT", "DIALOGUE"}, {"one", "two"}));
    tutorial->RunAfter.push_back([&ran] { ++ran; });
    // WAIT uses up no line, so two lines serve three steps and the second DIALOGUE takes lines[1],
    // not lines[2].
    tutorial->NextStage();
    EXPECT_EQ(line->text, "one");
    tutorial->NextStage();
    EXPECT_EQ(line->text, "two");
    tutorial->NextStage();  // past the last step
    EXPECT_FALSE(tutorial->InTutorial);
    tutorial->NextStage();  // a second press while it closes changes nothing
    Step(30);               // 0.5 s: the panel is still up
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(ran, 0);
    // This makes 33 frames since the close began, 0.55 s, just past the half second.
    Step(3);
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(tutorial->RunAfter.empty());
    Step(60);
    EXPECT_EQ(ran, 1);
}

// Brewing moves the camera as the script closes. Spell and Journey hold their move until
// RunLeaveActions, which returns true when it had one to make.
TEST_F(TutorialTest, AfterActionsSteerTheCameraNowOrWhenThePlayerLeavesAStation) {
    struct Case {
        ATAction after;
        std::vector<int> atClose;
        std::vector<int> onLeave;
    } cases[] = {
        {ATAction::None, {}, {}},
        {ATAction::Brewing, {Tutorial::kBrewingStation}, {}},
        {ATAction::Spell, {}, {Tutorial::kSpellStation}},
        {ATAction::Journey, {}, {Tutorial::kMapStation}},
    };
    for (const Case& c : cases) {
        cameraMoves.clear();
        tutorial->ShowTutorial(Script({"DIALOGUE"}, {"only"}, c.after));
        tutorial->NextStage();
        // Forty frames are about 0.67 s, so the close has finished before the moves are read.
        Step(40);
        EXPECT_EQ(cameraMoves, c.atClose) << static_cast<int>(c.after);
        cameraMoves.clear();
        const bool waited = tutorial->RunLeaveActions();
        EXPECT_EQ(waited, !c.onLeave.empty());
        EXPECT_EQ(cameraMoves, c.onLeave);
        // Once used, the action is gone: the next return to the overview is an ordinary one.
        EXPECT_FALSE(tutorial->RunLeaveActions());
    }
}

TEST_F(TutorialTest, TheRenameStepAsksForTheNameAndConfirmingMovesToTheNextLine) {
    auto& menus = world.CreateObject("Menus")->AddComponent<GameUIManager>();
    eng::GameObject* panel = world.CreateObject("RenamePanel");
    panel->SetActive(false);
    menus.RenamePanel = panel;
    auto& field = world.CreateObject("PlayerNameInput", panel)->AddComponent<eng::InputField>();
    menus.PlayerNameInput = &field;
    Step();

    tutorial->ShowTutorial(Script({"DIALOGUE", "RENAME", "DIALOGUE"}, {"Who are you?", "Welcome, %name%!"}));
    tutorial->NextStage();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(line->text, "Who are you?");
    EXPECT_TRUE(field.isFocused());
    field.Type("Merlina");
    // Confirming both stores the typed name and advances the script from step 1 to step 2. The
    // name has to be stored first, or the greeting would be built with Apprentice.
    menus.FinalizeName();
    EXPECT_EQ(tutorial->StageIndex, 2);
    EXPECT_EQ(line->text, "Welcome, Merlina!");
    // Back onto the name step shows the first line again with the panel.
    Step(20);
    EXPECT_FALSE(panel->activeSelf());
    tutorial->PrevStage();
    EXPECT_EQ(line->text, "Who are you?");
    EXPECT_TRUE(panel->activeSelf());
}

// This world has no GameUIManager, so the name step also has to work with no rename panel to open.
TEST_F(TutorialTest, GoingBackOntoANameStepBeforeAnyLineKeepsTheIndexInsideTheLines) {
    tutorial->ShowTutorial(Script({"RENAME", "DIALOGUE", "DIALOGUE"}, {"one", "two"}));
    // -1 means that no line has been shown yet.
    EXPECT_EQ(tutorial->DialogueIndex, -1);
    tutorial->NextStage();
    EXPECT_EQ(line->text, "one");
    tutorial->PrevStage();  // onto the name step: there is no line before the first
    EXPECT_EQ(tutorial->DialogueIndex, 0);
    EXPECT_EQ(line->text, "one");
    tutorial->NextStage();
    tutorial->NextStage();
    EXPECT_EQ(line->text, "two");
    // A script with more dialogue steps than lines stops at the last line.
    tutorial->ShowTutorial(Script({"DIALOGUE", "DIALOGUE"}, {"lone"}));
    tutorial->NextStage();
    EXPECT_EQ(tutorial->DialogueIndex, 0);
    EXPECT_EQ(line->text, "lone");
}

TEST_F(TutorialTest, ANewScriptReplacesTheOneRunningOrClosingAndKeepsItsRunAfter) {
    int ran = 0;
    tutorial->ShowTutorial(Script({"DIALOGUE"}, {"first"}));
    tutorial->RunAfter.push_back([&ran] { ++ran; });
    tutorial->NextStage();  // closing
    Step(10);
    tutorial->ShowTutorial(Script({"DIALOGUE", "DIALOGUE"}, {"a", "b"}));
    EXPECT_EQ(line->text, "a");
    // The first close had 20 frames left when the new script began, so 60 frames would show it if
    // it were still running.
    Step(60);
    EXPECT_TRUE(holder->activeSelf());  // the old close did not take the new script's panel away
    EXPECT_EQ(ran, 0);
    tutorial->NextStage();
    tutorial->NextStage();
    Step(40);
    // The callback queued during the first script waits for the end of the second and runs once.
    EXPECT_EQ(ran, 1);
}

TEST_F(TutorialTest, TheProfileHookShowsAScriptAndRunsItsCallbackAtTheEnd) {
    ASSERT_TRUE(profile->hooks.ShowTutorial);
    TutorialDefinition definition;
    definition.name = "t";
    definition.TutorialStage = {"DIALOGUE"};
    definition.Dialogue = {"hello %name%"};
    definition.AfterAction = "Brewing";
    int ran = 0;
    profile->hooks.ShowTutorial(definition, [&ran] { ++ran; });
    EXPECT_TRUE(profile->hooks.InsideTutorial());
    EXPECT_EQ(line->text, "hello Apprentice");
    profile->hooks.NextTutorialStage();
    Step(40);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(cameraMoves, std::vector<int>{Tutorial::kBrewingStation});
    // Once the runner has gone with its scene, whoever waits on a script goes on at once.
    world.DestroyImmediate(&tutorial->gameObject());
    // The hook stays callable without a runner and calls back with no frame in between, taking ran
    // from 1 to 2; otherwise the waiting caller would be stuck.
    profile->hooks.ShowTutorial(definition, [&ran] { ++ran; });
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(profile->hooks.InsideTutorial());
}

}  // namespace

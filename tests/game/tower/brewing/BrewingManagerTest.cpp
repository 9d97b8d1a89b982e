/*
 * Drives the brewing station through its named buttons and scripted touches, then checks slots,
 * labels and inventory. A test usually gives items, opens the station, and fills two slots by tap
 * or drag; a full brew then runs over frames, while quick brewing goes through the shared dialog
 * and finishes at once. Items come before the opening because the tiles are built then; anything
 * given later needs a refresh. Results are read from the live potion list, the saved records and
 * the texts on screen.
 */
#include <gmock/gmock.h>

#include "engine/AudioSource.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionRecipe.h"
#include "game/progress/CloudVariables.h"
#include "game/tower/brewing/BrewingManager.h"
#include "game/tower/brewing/QuickRecipeButton.h"
#include "game/tower/brewing/SelectIngredientButton.h"
#include "game/ui/ConfirmationMessage.h"
#include "game/ui/PlayerTerms.h"
#include "game/ui/TowerMenusBuilder.h"
#include "tests/game/tower/TowerFixture.h"

namespace {

// Adds the shared dialog to the tower world, since quick brewing asks its questions there, and
// wraps the station's controls in helpers. Tap and Brew return void because the ASSERT macros need
// it; a failed ASSERT leaves the helper, not the test that called it.
class BrewingTest : public towertest::TowerTest {
protected:
    void SetUp() override {
        TowerTest::SetUp();
        towermenus::BuildSharedDialog(world);
    }
    // Opens the workbench as a returning brewer: no tutorial gift unless a test asks for a first opening.
    BrewingManager& Open(bool firstTime = false) {
        // The flag has to be stored before the opening, which reads it to decide on the tutorial
        // items.
        CloudVariables::SetBrewingInitialized(!firstTime);
        EXPECT_NE(TowerScreens::Open(world, "brewing"), nullptr);
        Step();
        return *BrewingManager::Instance();
    }
    // An empty slot reads as "", so tests compare names without a null check.
    std::string SlotName(const std::shared_ptr<InventoryItem>& slot) const { return slot ? slot->ItemName : ""; }
    void Tap(const std::string& ingredient) {
        ASSERT_TRUE(Press(BrewingManager::kIngredientPrefix + ingredient)) << ingredient;
    }
    // Both slots filled by taps, the brew run to its end.
    void Brew(const std::string& a, const std::string& b) {
        Tap(a);
        Tap(b);
        ASSERT_TRUE(Press(BrewingManager::kBrewButton));
        // Long enough for the whole brew: it is still running after 30 frames and over by 70.
        Step(70);
    }
    // Find sees active objects alone, so a hidden label gives "<hidden>", which cannot be mistaken
    // for a label that is shown but empty.
    std::string Text(const std::string& name) const {
        eng::GameObject* obj = Find(name);
        const eng::Text* t = obj ? obj->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<hidden>";
    }
    int Potions(const std::string& name) const {
        int n = 0;
        // The live list holds one entry per potion made, so equal names are added up; the
        // comparison counts as 0 or 1.
        for (const auto& p : inventory->InventoryData.PotionInventory) n += p->name == name;
        return n;
    }
};

TEST_F(BrewingTest, SlotsTakeTwoDifferentIngredientsAndATapOnAPlacedOneTakesItOut) {
    Give("Moonpetal");
    Give("Glowcap");
    Give("Thornberry");
    BrewingManager& m = Open();
    const eng::AudioClip* fail = m.m_FailedIngredient;
    // Without this check a missing clip would equal a sound that was never played, and the
    // comparisons below would pass for nothing.
    ASSERT_NE(fail, nullptr);

    Tap("Moonpetal");
    EXPECT_EQ(SlotName(m.m_IngredientA), "Moonpetal");
    EXPECT_FALSE(Shown(BrewingManager::kBrewButton));
    // A placed ingredient keeps its tile, which now works the other way round: the next tap on it
    // unequips.
    EXPECT_TRUE(Find("Ingredient_Moonpetal")->GetComponent<SelectIngredientButton>()->Unequip);
    Tap("Moonpetal");  // placed: the tap takes it out again
    EXPECT_EQ(SlotName(m.m_IngredientA), "");

    // Slot A was freed by the second tap, so Glowcap takes A and Moonpetal goes to B. The brew
    // button appears once both are filled.
    Tap("Glowcap");
    Tap("Moonpetal");
    EXPECT_EQ(SlotName(m.m_IngredientA), "Glowcap");
    EXPECT_EQ(SlotName(m.m_IngredientB), "Moonpetal");
    EXPECT_TRUE(Shown(BrewingManager::kBrewButton));

    Tap("Thornberry");  // both full: refused with the failure sound
    EXPECT_EQ(SlotName(m.m_IngredientA), "Glowcap");
    EXPECT_EQ(SlotName(m.m_IngredientB), "Moonpetal");
    EXPECT_EQ(m.m_IngredientSound->lastPlayed(), fail);

    // With A emptied, a second copy of B's ingredient may not go into A.
    m.SetIngredient(m.m_IngredientA, true);
    // The flag true takes an ingredient out, false puts it in. B still holds Moonpetal, so A stays
    // empty although it has room.
    m.SetIngredient(GameItem("Moonpetal"), false);
    EXPECT_EQ(SlotName(m.m_IngredientA), "");
    EXPECT_EQ(m.m_IngredientSound->lastPlayed(), fail);
}

TEST_F(BrewingTest, ThePairPicksTheFirstFittingRecipeOrTheMysteryPotion) {
    struct Case {
        const char* a;
        const char* b;
        const char* potion;
        bool mystery;
    };
    // Healing Draught needs Moonpetal and Glowcap, Mana Tonic needs Thornberry and Glowcap, and
    // Healing Draught comes first. Glowcap with a filler therefore gives Healing Draught, while
    // Glowcap with Thornberry passes over it to Mana Tonic, which needs both. Moonpetal with
    // Thornberry finds a recipe for the first but none for the pair, and ends as a mystery.
    const Case cases[] = {
        {"Pond Water", "Ashen Dust", "Mystery Potion", true},  // two fillers
        {"Pond Water", "Glowcap", "Healing Draught", false},   // a filler: the first recipe needing the other
        {"Glowcap", "Pond Water", "Healing Draught", false},
        {"Glowcap", "Thornberry", "Mana Tonic", false},            // the first recipe needing both
        {"Moonpetal", "Thornberry", "Mystery Potion", true},       // recipes need the first, none also the second
        {"Feather of Gale", "Glowcap", "Healing Draught", false},  // none needs the first: the second decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        Give(c.a);
        Give(c.b);
        Open();
        // Taken anew for each case because learned recipes pile up over the loop. By the fifth
        // case Healing Draught and Mana Tonic are known, and the mystery potion must leave that
        // number alone.
        const size_t known = inventory->InventorySave.KnownPotions.size();
        Brew(c.a, c.b);
        EXPECT_EQ(Potions(c.potion), 1);
        EXPECT_EQ(Count(c.a), 0) << "the one unit held is used up";
        EXPECT_EQ(Count(c.b), 0);
        EXPECT_FALSE(Shown(BrewingManager::kIngredientPrefix + std::string(c.a))) << "its entry is gone";
        EXPECT_EQ(Text("FinishedPotionName"), c.potion);
        const std::string potency = Text("FinishedPotionPotency");
        if (c.mystery) {
            EXPECT_EQ(potency, "???");
            EXPECT_EQ(inventory->InventorySave.KnownPotions.size(), known) << "nothing is learned";
            EXPECT_FALSE(Shown("NewRecipeLearned"));
        } else {
            // The newest potion is last in the list. Its level is checked as a range, and the
            // label is compared with this potion's own effectiveness, cut to a whole number: 37.5
            // would read "37%".
            const auto& made = inventory->InventoryData.PotionInventory.back();
            EXPECT_GE(made->level, 1);
            EXPECT_LE(made->level, 4);
            EXPECT_EQ(potency, std::to_string(static_cast<int>(made->Effectiveness())) + "%");
        }
        EXPECT_TRUE(Shown(BrewingManager::kResetButton));
        // Live potions and their saved records are two lists, and both are emptied. Healing
        // Draught comes up in three cases, each of which expects to count exactly one.
        inventory->InventoryData.PotionInventory.clear();
        inventory->InventorySave.PotionInventory.clear();
        // Closed so that the next case opens a new station, with tiles for the ingredients it has
        // just been given.
        TowerScreens::Close(world);
        Step();
    }
}

TEST_F(BrewingTest, ARecipeIsLearnedOnceAndResetPutsThePanelAway) {
    // Two of each, as either brew uses up one unit of both.
    Give("Moonpetal", 2);
    Give("Glowcap", 2);
    BrewingManager& m = Open();
    Brew("Moonpetal", "Glowcap");
    EXPECT_EQ(inventory->InventorySave.KnownPotions, std::vector<std::string>{"Healing Draught"});
    EXPECT_TRUE(Shown("NewRecipeLearned"));
    EXPECT_FALSE(m.brewing());

    // A second brew may start before the reset; the known recipe shows no marker anew.
    Brew("Moonpetal", "Glowcap");
    EXPECT_EQ(inventory->InventorySave.KnownPotions, std::vector<std::string>{"Healing Draught"});
    EXPECT_FALSE(Shown("NewRecipeLearned"));
    EXPECT_EQ(Potions("Healing Draught"), 2);

    ASSERT_TRUE(Press(BrewingManager::kResetButton));
    EXPECT_FALSE(Shown(BrewingManager::kResetButton));
    EXPECT_FALSE(Shown("FinishedPotionPanel"));
    // Reset also returns the slot's picture to the transparent sprite, so no ingredient is left
    // showing.
    EXPECT_EQ(m.m_SlotBubbleA->sprite, m.m_TransparentSprite);
}

TEST_F(BrewingTest, TheBrewLastsItsTimeAndUsesNothingBeforeItEnds) {
    Give("Moonpetal");
    Give("Glowcap");
    BrewingManager& m = Open();
    Tap("Moonpetal");
    Tap("Glowcap");
    ASSERT_TRUE(Press(BrewingManager::kBrewButton));
    EXPECT_FALSE(Shown(BrewingManager::kBrewButton));
    // The two waits bracket the brew. After 30 frames it runs, its sound plays and the Moonpetal
    // is still held; after 70 in all it is over, the ingredient is spent and the potion is there.
    // Spending and making both belong to the end.
    Step(30);
    EXPECT_TRUE(m.brewing());
    EXPECT_TRUE(m.m_BrewingSound->isPlaying());
    EXPECT_EQ(Count("Moonpetal"), 1);
    Step(40);
    EXPECT_FALSE(m.brewing());
    EXPECT_FALSE(m.m_BrewingSound->isPlaying());
    EXPECT_EQ(Count("Moonpetal"), 0);
    EXPECT_EQ(Potions("Healing Draught"), 1);
}

TEST_F(BrewingTest, AnIngredientLetGoAnywhereOverTheCauldronOrASlotGoesIn) {
    Give("Moonpetal");
    Give("Glowcap");
    BrewingManager& m = Open();
    // Used for the pot's width and height. Positions come from ScriptPoint instead, because screen
    // rectangles count y from the bottom and touches count it from the top.
    auto rectOf = [&](const std::string& name) { return Find(name)->GetComponent<eng::RectTransform>()->ScreenRect(); };
    const eng::Rect pot = rectOf(BrewingManager::kCauldron);
    const eng::Vec2 centre = ScriptPoint(BrewingManager::kCauldron);
    struct Case {
        const char* what;
        eng::Vec2 at;  // script coordinates
        bool placed;
    };
    // Script y grows downwards, so adding half the height less 12 lands 12 units above the pot's
    // lower edge, and adding 40 more than half lands below it. A drop on slot B is expected in A
    // too: the ingredient goes to the first free slot, not to the one under the finger.
    const Case cases[] = {
        {"the pot's middle", centre, true},
        {"inside its left rim", centre + eng::Vec2{-pot.width / 2 + 12, 0}, true},
        {"low on its body", centre + eng::Vec2{0, pot.height / 2 - 12}, true},
        {"slot A", ScriptPoint("SlotA"), true},
        {"slot B", ScriptPoint("SlotB"), true},
        {"just beside the pot", centre + eng::Vec2{pot.width / 2 + 30, 0}, false},
        {"below the pot", centre + eng::Vec2{0, pot.height / 2 + 40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DragTo(ScriptPoint("Ingredient_Moonpetal"), c.at);
        EXPECT_EQ(SlotName(m.m_IngredientA), c.placed ? "Moonpetal" : "");
        EXPECT_FALSE(m.m_IsDragging) << "every lift ends the drag";
        EXPECT_EQ(m.m_DragIngredient->sprite, m.m_TransparentSprite);
        // Slot 0 is A. Emptying it lets the next case start from the same state; after a missed
        // drop it is empty already.
        m.ClearSlot(0);
    }
    // A drag that starts beside the entries carries nothing.
    DragTo(ScriptPoint("Ingredient_Glowcap") + eng::Vec2{0, -100}, centre);
    EXPECT_EQ(SlotName(m.m_IngredientA), "");
    DragTo(ScriptPoint("Ingredient_Glowcap"), centre);
    EXPECT_EQ(SlotName(m.m_IngredientA), "Glowcap");
}

TEST_F(BrewingTest, EachIngredientTileShowsItsNameAndCount) {
    Give("Moonpetal", 3);
    Give("Frost Lichen");
    Open();
    for (const auto& [name, count] :
         std::vector<std::pair<std::string, std::string>>{{"Moonpetal", "3"}, {"Frost Lichen", "1"}}) {
        SCOPED_TRACE(name);
        eng::GameObject* tile = Find(BrewingManager::kIngredientPrefix + name);
        ASSERT_NE(tile, nullptr);
        std::vector<eng::Text*> texts;
        tile->GetComponentsInChildren(texts);
        std::vector<std::string> shown;
        for (const eng::Text* t : texts) shown.push_back(t->text);
        // The order of the texts in the tile does not matter, but an additional or missing one
        // fails the match.
        EXPECT_THAT(shown, ::testing::UnorderedElementsAre(name, count));
    }
}

TEST_F(BrewingTest, QuickBrewingAsksAccordingToWhatIsHeld) {
    Give("Moonpetal", 2);
    Give("Glowcap", 2);
    Give("Thornberry");
    inventory->AddKnownPotion("Healing Draught");
    inventory->AddKnownPotion("Mana Tonic");
    inventory->AddKnownPotion("No Such Recipe");
    // One alterna can stand in for one missing ingredient, so the steps below pass from none
    // missing, to one missing and paid for, to two missing with nothing left to pay.
    profile->IngredientAlternative = 1;
    Open();
    ASSERT_TRUE(Press(BrewingManager::kRecipesButton));
    EXPECT_EQ(Text("AlternaExplained"), playerterms::kAlternaExplained)
        << "the list where alterna is spent says what it is";
    EXPECT_TRUE(Shown("QuickRecipe_Healing Draught"));
    EXPECT_FALSE(Shown("QuickRecipe_No Such Recipe")) << "a learned name without a recipe has no entry";

    // Both held: brewed from the ingredients.
    ASSERT_TRUE(Press("QuickRecipe_Healing Draught"));
    EXPECT_TRUE(ConfirmationMessage::Instance()->Showing()) << "asked through the tower's shared dialog";
    EXPECT_EQ(Text("DialogMessage"), BrewingManager::kMessageBrew);
    EXPECT_EQ(Text("DialogYesLabel"), "Yes");
    ASSERT_TRUE(Press("DialogNo"));
    EXPECT_EQ(Potions("Healing Draught"), 0) << "no does nothing";
    ASSERT_TRUE(Press("QuickRecipe_Healing Draught"));
    ASSERT_TRUE(Press("DialogYes"));
    // Counted without a step in between: quick brewing has no brewing time. One of the two units
    // of each ingredient goes.
    EXPECT_EQ(Potions("Healing Draught"), 1);
    EXPECT_EQ(Count("Moonpetal"), 1);
    EXPECT_EQ(Count("Glowcap"), 1);
    EXPECT_FALSE(Shown("FinishedPotionPanel")) << "quick brewing shows no result panel";

    // Thornberry and Glowcap held for Mana Tonic; take Glowcap away: one missing, one alterna.
    inventory->RemoveFromInventory(GameItem("Glowcap"));
    // The list is shown again after the inventory has changed, so that its entries reflect the
    // lost Glowcap. The first picture of Mana Tonic is that Glowcap.
    BrewingManager::Instance()->ShowKnownRecipes();
    const auto& missing = Find("QuickRecipe_Mana Tonic")->GetComponent<QuickRecipeButton>()->m_IngredientOne;
    EXPECT_EQ(missing->color, QuickRecipeButton::kMissing) << "the missing ingredient is faded";
    EXPECT_LT(missing->color.a, 0.6f) << "faded, so it reads as absent rather than as an error";
    ASSERT_TRUE(Press("QuickRecipe_Mana Tonic"));
    EXPECT_EQ(Text("DialogMessage"), BrewingManager::kMessageAlterna);
    ASSERT_TRUE(Press("DialogYes"));
    EXPECT_EQ(Potions("Mana Tonic"), 1);
    // The alterna goes from 1 to 0 in the profile and in the cloud save alike.
    EXPECT_EQ(profile->IngredientAlternative, 0);
    EXPECT_EQ(CloudVariables::AlternaCount(), 0);
    EXPECT_EQ(Count("Thornberry"), 0) << "the one held ingredient is used too";

    // Both missing now, no alterna: refused with the acknowledge-only dialog.
    ASSERT_TRUE(Press("QuickRecipe_Mana Tonic"));
    EXPECT_EQ(Text("DialogMessage"), BrewingManager::kMessageShort);
    EXPECT_FALSE(Shown("DialogNo"));
    EXPECT_EQ(Text("DialogYesLabel"), "OK") << "a warning is acknowledged, not agreed to";
    // The acknowledging button is the same DialogYes object, but here it must brew nothing, so the
    // count stays at 1.
    ASSERT_TRUE(Press("DialogYes"));
    EXPECT_EQ(Potions("Mana Tonic"), 1);
    EXPECT_FALSE(ConfirmationMessage::Instance()->Showing());
}

TEST_F(BrewingTest, TheFirstOpeningGivesTheTutorialItemsOnce) {
    Open(true);
    EXPECT_TRUE(CloudVariables::BrewingInitialized());
    // The names come from the content's own setting, so the test follows a change to the gift.
    for (const std::string& name : Content().SettingNames("brewing", "TutorialItems").Names()) {
        EXPECT_EQ(Count(name), 1) << name;
        EXPECT_TRUE(Shown(BrewingManager::kIngredientPrefix + name)) << name;
    }
    TowerScreens::Close(world);
    Step();
    // Opened directly, as the Open helper would set the flag itself. Here the flag stored by the
    // first opening has to prevent a second gift.
    ASSERT_NE(TowerScreens::Open(world, "brewing"), nullptr);
    Step();
    for (const std::string& name : Content().SettingNames("brewing", "TutorialItems").Names())
        EXPECT_EQ(Count(name), 1) << name;
}

TEST_F(BrewingTest, ClosingEmptiesTheSlotsAndAnEmptyInventorySaysSo) {
    BrewingManager& m = Open();
    EXPECT_TRUE(Shown("NoIngredientMessage"));
    Give("Moonpetal");
    // The item was given after the opening, so the tiles are refreshed by hand; until then there
    // is nothing to tap.
    m.ShowIngredientsForSlot();
    EXPECT_FALSE(Shown("NoIngredientMessage"));
    Tap("Moonpetal");
    TowerScreens::Close(world);
    // Read before another frame runs: closing empties the slot at once. Placing an ingredient
    // never took it from the inventory, so its count is still 1.
    EXPECT_EQ(SlotName(m.m_IngredientA), "");
    EXPECT_EQ(Count("Moonpetal"), 1);
}

}  // namespace

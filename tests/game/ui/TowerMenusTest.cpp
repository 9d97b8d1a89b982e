/*
 * Drives the tower's menus as a player would: the profile panel, renaming, the crystal counter,
 * dialogs, the player card, the loading cover, the review panel and the inventory screen. The
 * fixture creates the profile and inventory managers first, then builds the menus over them, and
 * hooks record when navigation is switched off and on. Tests change the profile, then notify the
 * menus or click a button by name, and step the world in sixtieths of a second until the effect is
 * due. The inventory tests add a filled inventory and a second canvas to the same setup.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/Potion.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/UThread.h"
#include "game/ui/ConfirmationMessage.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/InventoryUIManager.h"
#include "game/ui/ItemButton.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/PlayerTerms.h"
#include "game/ui/TowerMenusBuilder.h"
#include "game/ui/Tutorial.h"
#include "tests/support/LiveTasks.h"

namespace {

class TowerMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The managers and their values are in place before the menus are built, since the menus
        // read the profile and give it hooks and a panel.
        profile = &world.CreateObject("PlayerDataManager")->AddComponent<PlayerDataManager>();
        profile->PlayerName = "Apprentice";
        profile->CrystalCount = 250;
        inventory = &world.CreateObject("InventoryManager")->AddComponent<InventoryManager>();
        menus = towermenus::BuildTowerMenus(world, content);
        ASSERT_NE(menus, nullptr);
        // Each callback leaves a word in the list, so a test can check the order of the calls as
        // well as their number.
        menus->RemoveNavigationMessages = [this] { navigationEvents.push_back("remove"); };
        menus->AddNavigationMessages = [this] { navigationEvents.push_back("add"); };
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
    // The button is found through the hit test, so a hidden one fails the test even though its
    // object exists.
    void Click(const std::string& name) {
        eng::Button* button = eng::UIHitTest::FindButton(world, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->Click()) << name;
    }
    // False for a missing object as well as a hidden one, so a negative check does not prove that
    // the object was built.
    bool Shown(const std::string& name) const {
        const eng::GameObject* obj = world.FindObject(name);
        return obj && obj->activeInHierarchy();
    }
    // Null when the object is missing or has no text component.
    eng::Text* TextOf(const std::string& name) const {
        eng::GameObject* obj = world.FindObject(name);
        return obj ? obj->GetComponent<eng::Text>() : nullptr;
    }

    // Before the world: the menus tell the navigation to listen again as the world takes them down.
    std::vector<std::string> navigationEvents;
    // Members are destroyed in reverse order of declaration, so the world goes while the event
    // list still exists. Swapped, the navigation callback would push into a destroyed vector.
    eng::World world;
    ContentDatabase content;
    // The world owns these components; the pointers are valid as long as it is.
    PlayerDataManager* profile = nullptr;
    InventoryManager* inventory = nullptr;
    GameUIManager* menus = nullptr;
};

TEST_F(TowerMenusTest, ThePanelShowsTheProfileAndTheNavigationButtonsWaitForItsLoad) {
    profile->StaminaCount = 7;
    profile->IngredientAlternative = 3;
    Step();
    EXPECT_EQ(menus->PlayerName->text, "Apprentice");
    EXPECT_EQ(menus->CrystalCountText->text, "250");
    EXPECT_EQ(menus->StaminaCount->text, "7") << "runs left before an advertisement; stamina has no maximum";
    EXPECT_EQ(menus->AlternaCount->text, "3");
    EXPECT_FALSE(Shown("NavigationButtons"));
    // A notification while the profile has not loaded still leaves them hidden.
    menus->UpdateFromCloud();
    EXPECT_FALSE(Shown("NavigationButtons"));
    // The flag changes before the notification because the update is what brings the buttons out.
    // It names just the player's name, yet they must still appear.
    profile->IsInitialized = true;
    profile->PlayerName = "Merlina";
    menus->UpdateFromCloud({"PlayerName"});
    EXPECT_TRUE(Shown("NavigationButtons"));
    EXPECT_EQ(menus->PlayerName->text, "Merlina");
}

TEST_F(TowerMenusTest, RenamingTypesOnTheKeysAndClosesAQuarterSecondAfterConfirmingWithNavigationBack) {
    Step();
    menus->OpenRename();
    EXPECT_TRUE(menus->Typing());
    // Navigation is switched off on opening, so that the letter keys do not also move the player
    // between screens.
    EXPECT_EQ(navigationEvents, std::vector<std::string>{"remove"});
    eng::InputField* field = menus->PlayerNameInput.get();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Apprentice");
    // The first key replaces the whole name; later letters of a word are small.
    for (const char* key : {"Key_M", "Key_E", "Key_R", "Key_Back", "Key_R", "Key_L", "Key_I", "Key_N", "Key_A"})
        Click(key);
    // The field goes M, Me, Mer, back to Me, then Mer, Merl, Merli, Merlin, Merlina.
    EXPECT_EQ(field->text(), "Merlina");
    Click("RenameConfirm");
    // The name is stored at once; only the closing of the panel waits.
    EXPECT_EQ(profile->PlayerName, "Merlina");
    EXPECT_EQ(menus->PlayerName->text, "Merlina");
    Step(15);  // a quarter second is 15 frames: not yet
    EXPECT_TRUE(menus->Typing());
    EXPECT_EQ(navigationEvents.size(), 1u);
    // Frame 17 is about 0.28 s, past the quarter second. Navigation must come back together with
    // the closing, and once.
    Step(2);
    EXPECT_FALSE(menus->Typing());
    EXPECT_EQ(navigationEvents, (std::vector<std::string>{"remove", "add"}));
}

TEST_F(TowerMenusTest, ABlankNameKeepsTheOldOneAndTheFieldKeepsItsLimit) {
    Step();
    menus->OpenRename();
    Click("Key_Back");   // clears the selected name
    Click("Key_Space");  // a name does not begin with a space
    EXPECT_EQ(menus->PlayerNameInput->text(), "");
    // Confirming an empty field must not store it: the profile's name stays as it was.
    menus->FinalizeName();
    EXPECT_EQ(profile->PlayerName, "Apprentice");
    // Twenty frames are about 0.33 s, enough for the first rename to close before another is
    // opened.
    Step(20);
    menus->OpenRename();
    // The text goes straight to the field, past the on-screen keys, so the limit has to be the
    // field's own. The check needs kNameLimit to be no more than the 26 letters typed.
    menus->PlayerNameInput->Type("Abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(menus->PlayerNameInput->text().size(), static_cast<size_t>(GameUIManager::kNameLimit));
}

TEST_F(TowerMenusTest, GainingCrystalsRollsTheCounterToTheNewCount) {
    Step();
    // The profile already holds the new count when the roll starts; the counter keeps its own
    // shown value and climbs from 250.
    profile->CrystalCount = 310;
    menus->PlayCrystalGain();
    EXPECT_EQ(menus->shownCrystals(), 250);
    Step(18);  // about half way
    EXPECT_GT(menus->shownCrystals(), 250);
    EXPECT_LT(menus->shownCrystals(), 310);
    // 48 frames in total, 0.8 s, must be enough for the roll to end on the exact count and for the
    // text to be back at its normal scale.
    Step(30);
    EXPECT_EQ(menus->CrystalCountText->text, "310");
    EXPECT_EQ(menus->CrystalCountText->gameObject().transform().localScale.x, 1.0f);
    // A loss rolls the other way, from 310 down to 200, and must also stop on the exact count.
    profile->CrystalCount = 200;
    menus->PlayCrystalLoss();
    Step(40);
    EXPECT_EQ(menus->CrystalCountText->text, "200");
}

TEST_F(TowerMenusTest, ATapOnTheAlternaCountSaysWhatAlternaIs) {
    Step();
    ConfirmationMessage* dialog = ConfirmationMessage::Instance();
    ASSERT_NE(dialog, nullptr);
    Click("Alterna");
    EXPECT_TRUE(dialog->Showing());
    EXPECT_TRUE(dialog->isWarning()) << "an explanation asks nothing";
    EXPECT_EQ(TextOf("DialogMessage")->text, playerterms::kAlternaExplained);
    Click("DialogYes");
    EXPECT_FALSE(dialog->Showing());
}

TEST_F(TowerMenusTest, AWarningOnlyClosesWhileADecisionRunsItsCallbackOnYesOnly) {
    Step();
    ConfirmationMessage* dialog = ConfirmationMessage::Instance();
    ASSERT_NE(dialog, nullptr);
    int confirmed = 0;
    // A callback is passed on purpose: a warning has to ignore it even when its one button is
    // pressed.
    dialog->Ask("Not enough crystals.", ConfirmationType::Warning, [&confirmed] { ++confirmed; });
    EXPECT_TRUE(Shown("DialogYes"));
    EXPECT_FALSE(Shown("DialogNo"));
    EXPECT_EQ(TextOf("DialogMessage")->text, "Not enough crystals.");
    EXPECT_EQ(TextOf("DialogYesLabel")->text, "OK");
    Click("DialogYes");
    EXPECT_FALSE(dialog->Showing());
    EXPECT_EQ(confirmed, 0);

    dialog->Ask("Brew these two?", ConfirmationType::Decision, [&confirmed] { ++confirmed; });
    EXPECT_TRUE(Shown("DialogNo"));
    EXPECT_EQ(TextOf("DialogYesLabel")->text, "Yes");
    Click("DialogNo");
    EXPECT_FALSE(dialog->Showing());
    // The same counter runs through all three questions: 0 after the warning, 0 after No, 1 after
    // Yes.
    EXPECT_EQ(confirmed, 0);
    dialog->Ask("Brew these two?", ConfirmationType::Decision, [&confirmed] { ++confirmed; });
    Click("DialogYes");
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog->Showing());
    // The quit control asks the frontend to end the game after this frame.
    EXPECT_FALSE(world.quitRequested());
    // This sets a request on the world and returns; the world goes on existing, so the flag can be
    // read afterwards.
    dialog->SystemExit();
    EXPECT_TRUE(world.quitRequested());
}

// The line uses the singular for one run and treats a negative count as zero, so -2 reads the same
// as 0.
TEST_F(TowerMenusTest, ThePlayerCardSaysWhatTheStaminaMeans) {
    struct Case {
        int stamina;
        const char* line;
    };
    for (const Case& c :
         {Case{3, "Stamina: 3 runs before an advertisement"}, Case{1, "Stamina: 1 run before an advertisement"},
          Case{0, "Stamina: 0, the next run begins with an advertisement"},
          Case{-2, "Stamina: 0, the next run begins with an advertisement"}})
        EXPECT_EQ(GameUIManager::StaminaLine(c.stamina), c.line) << c.stamina;
}

TEST_F(TowerMenusTest, ThePlayerCardShowsEachCountInItsOwnTileAndFollowsTheSave) {
    profile->StaminaCount = 1;
    profile->IngredientAlternative = 4;
    profile->MapFragments = 2;
    profile->UnlockedStages = 1;
    eng::GameObject* canvas = world.CreateObject("Canvas");
    ASSERT_NE(towermenus::BuildPlayerScreen(world, canvas, content), nullptr);
    auto value = [this](const std::string& tile) {
        const eng::Text* text = TextOf(tile + "Value");
        // A missing tile gives a text that matches no count, so the comparison fails with a
        // readable message instead of a null access.
        return text ? text->text : std::string("(no tile)");
    };
    EXPECT_EQ("250", value("PlayerCrystals"));
    EXPECT_EQ("1", value("PlayerStamina"));
    EXPECT_EQ("4", value("PlayerAlterna"));
    EXPECT_EQ("2", value("PlayerFragments"));
    // One unlocked stage shows as two dungeons, 1 + 1, because the count in the profile leaves out
    // the first.
    EXPECT_EQ("2", value("PlayerDungeons")) << "the first dungeon is open from the start";
    ASSERT_NE(TextOf("PlayerCardDetails"), nullptr);
    EXPECT_EQ(GameUIManager::StaminaLine(1), TextOf("PlayerCardDetails")->text) << "the tiles hold the numbers";

    profile->StaminaCount = -3;
    profile->MapFragments = 5;
    // The menus' own update also refreshes the player card, though the card was built separately
    // and on another canvas.
    menus->UpdateFromCloud({});
    EXPECT_EQ("0", value("PlayerStamina")) << "never a negative stamina";
    EXPECT_EQ("5", value("PlayerFragments"));
    EXPECT_EQ(GameUIManager::StaminaLine(0), TextOf("PlayerCardDetails")->text);
}

TEST_F(TowerMenusTest, TheTimedDropOfTheStaminaToZeroIsToldOnceWhenTheDialogIsFree) {
    ConfirmationMessage* dialog = ConfirmationMessage::Instance();
    ASSERT_NE(dialog, nullptr);
    profile->StaminaCount = 2;
    // With the time set to 1, the 70 frames below, about 1.17 s, carry the timer past its end.
    profile->AdDisplayTime = 1;
    // The dialog is taken before the timer fires. A notice sent at once would replace this message
    // before the player had read it.
    dialog->Ask("Not enough crystals.", ConfirmationType::Warning);
    Step(70);
    EXPECT_EQ(profile->StaminaCount, 0);
    ASSERT_TRUE(dialog->Showing());
    EXPECT_EQ(dialog->m_MessageText->text, "Not enough crystals.") << "the notice waits for the dialog";
    dialog->PositiveConfirmation();
    // Closing frees the dialog, and the waiting notice takes it on the next frame.
    Step();
    ASSERT_TRUE(dialog->Showing());
    EXPECT_EQ(dialog->m_MessageText->text, GameUIManager::kStaminaDropNotice);
    EXPECT_EQ(menus->StaminaCount->text, "0");
    EXPECT_TRUE(dialog->isWarning());
    dialog->PositiveConfirmation();
    // 120 frames are two seconds, twice the timer's length, so a notice that repeated would have
    // come back by now.
    Step(120);
    EXPECT_FALSE(dialog->Showing()) << "told once";

    // Told again only after the timer has been reset and has fired anew.
    profile->ResetAdTimer();
    Step(70);
    EXPECT_TRUE(dialog->Showing());
}

TEST_F(TowerMenusTest, TheLoadingCoverFadesOverTwoSecondsOnceTheProfileHasLoaded) {
    Step();
    LoadingScreen* cover = LoadingScreen::Instance();
    ASSERT_NE(cover, nullptr);
    // An empty list makes at() throw and fails the test here, before the image is used.
    eng::Image* image = cover->ScreensToFade.at(0).get();
    ASSERT_NE(image, nullptr);
    Step(10);
    EXPECT_EQ(image->color.a, 1.0f);  // the profile has not loaded: the cover stays
    // The profile asks through this hook whether a cover is still waiting to be lifted. The first
    // test covers an unset hook, which would throw when called.
    ASSERT_TRUE(profile->hooks.LoadingScreenWaiting && profile->hooks.LoadingScreenWaiting());
    // The hook is copied, so the task holds its own callable and does not depend on the profile's
    // field.
    auto lift = profile->hooks.LoadingDone;
    UThread::StartThread([lift](UThread& task) { lift(task); }, "Loading Screen");
    Step(61);  // the task's first call sees 0 s, so frame 61 sees one second
    EXPECT_NEAR(image->color.a, 0.5f, 0.01f);
    // Once the fade has begun the cover no longer reports itself as waiting, so the profile would
    // not start a second one.
    EXPECT_FALSE(profile->hooks.LoadingScreenWaiting());
    // Frame 120 sees 119/60, about 1.98 s: the image is nearly clear but its object must still be
    // active.
    Step(59);
    EXPECT_TRUE(image->gameObject().activeSelf());
    EXPECT_LT(image->color.a, 0.05f);
    Step(2);  // two seconds, give or take the sum of sixtieths
    EXPECT_FALSE(image->gameObject().activeSelf());
    // The task has to end with the fade; one left running would go on working on a hidden image.
    EXPECT_EQ(testsupport::LiveTasksNamed(world, "Loading Screen"), 0);
}

TEST_F(TowerMenusTest, ACoverMadeAfterTheProfileLoadedFadesByItselfOnce) {
    // The flag is up before the first frame, so the cover finds the profile loaded and starts its
    // own fade.
    profile->IsInitialized = true;
    Step();
    // This world's first cover started as the menus were built; a second tower's cover starts on its own.
    EXPECT_EQ(testsupport::LiveTasksNamed(world, "Loading Screen"), 1);
    LoadingScreen* cover = LoadingScreen::Instance();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->FadeStarted);
    cover->Start();  // a second start is kept away by FadeStarted
    Step();
    // Counting live tasks shows a doubled start directly; two fades on one image might look just
    // like one.
    EXPECT_EQ(testsupport::LiveTasksNamed(world, "Loading Screen"), 1);
}

TEST_F(TowerMenusTest, TheReviewPanelIsTheProfilesAndEachAnswerClosesIt) {
    ASSERT_NE(profile->m_ReviewMessage.get(), nullptr) << "the menus hand the profile their panel";
    EXPECT_EQ(profile->m_ReviewMessage->name(), "ReviewMessage");
    EXPECT_FALSE(profile->m_ReviewMessage->activeSelf()) << "hidden until the profile asks";
    // One map fragment is enough for the profile to ask for a review.
    profile->MapFragments = 1;
    profile->VerifyReview();
    EXPECT_TRUE(Shown("ReviewMessage"));
    EXPECT_TRUE(Shown("ReviewRate"));
    EXPECT_TRUE(Shown("ReviewLater"));

    Click("ReviewLater");
    // The panel closes over some frames, not on the click itself, so its state is read after a
    // third of a second.
    Step(20);
    EXPECT_FALSE(Shown("ReviewMessage"));
    EXPECT_FALSE(profile->ReviewRequested()) << "declining asks nothing of the store";

    // The panel is shown directly for the second answer, so this half does not depend on the
    // profile being willing to ask twice.
    profile->m_ReviewMessage->SetActive(true);
    Click("ReviewRate");
    // The request is made on the click, before the panel has finished closing.
    EXPECT_TRUE(profile->ReviewRequested());
    Step(20);
    EXPECT_FALSE(Shown("ReviewMessage"));
}

class InventoryScreenTest : public TowerMenusTest {
protected:
    void SetUp() override {
        TowerMenusTest::SetUp();
        auto ember = std::make_shared<InventoryItem>();
        ember->ItemName = "Ember Root";
        ember->Description = "Warm to the touch.";
        auto moss = std::make_shared<InventoryItem>();
        moss->ItemName = "Moss";
        auto shard = std::make_shared<InventoryItem>();
        shard->ItemName = "Fire Shard";
        shard->ItemType = ItemType::SpellShard;
        // The inventory keeps records in one structure and counts in another, joined by item name.
        // Both are filled, or an entry would lack its count.
        inventory->InventoryData.IngredientInventory = {ember, moss};
        inventory->InventorySave.IngredientInventory = {{"Ember Root", 4}, {"Moss", 1}};
        inventory->InventoryData.SpellShardInventory = {shard};
        inventory->InventorySave.SpellShardInventory = {{"Fire Shard", 12}};
        // Two separate potion objects share a name, and no saved counts go with them, to show that
        // equal potions are listed one by one.
        for (const char* name : {"Healing", "Healing"}) {
            auto p = std::make_shared<Potion>();
            p->name = name;
            inventory->InventoryData.PotionInventory.push_back(p);
        }
        eng::GameObject* canvas = world.CreateObject("Screens");
        canvas->AddComponent<eng::RectTransform>().StretchToParent();
        canvas->AddComponent<eng::Canvas>();
        screen = towermenus::BuildInventoryScreen(world, canvas, content);
        // Building the screen is what makes this instance available, so it is fetched afterwards.
        ui = InventoryUIManager::Instance();
        ASSERT_NE(ui, nullptr);
    }
    // Entries of a replaced list can stay under the parent, inactive, until the next frame, so
    // just the active ones are taken.
    std::vector<ItemButton*> Entries() {
        std::vector<ItemButton*> out;
        for (eng::Transform* t : ui->m_ItemButtonParent->transform().children())
            if (t->gameObject().activeSelf()) out.push_back(t->gameObject().GetComponent<ItemButton>());
        return out;
    }
    eng::GameObject* screen = nullptr;
    InventoryUIManager* ui = nullptr;
};

TEST_F(InventoryScreenTest, EachTabListsItsRecordsWithCountsAndSelectsTheFirst) {
    struct Case {
        int tab;
        std::vector<std::string> counts;
        std::string selected;
    } cases[] = {
        {InventoryUIManager::kIngredients, {"4", "1"}, "Ember Root"},
        {InventoryUIManager::kPotions, {"", ""}, "Healing"},  // potions do not stack: one entry each, no count
        {InventoryUIManager::kShards, {"12"}, "Fire Shard"},
        {3, {}, ""},  // no such tab: an empty list and an empty description
    };
    for (const Case& c : cases) {
        ui->DisplayCategory(c.tab);
        std::vector<std::string> counts;
        for (ItemButton* b : Entries()) counts.push_back(b->m_ItemCount->text);
        EXPECT_EQ(counts, c.counts) << c.tab;
        // m_Description carries the selected item's name; the descriptive text goes to m_Details.
        EXPECT_EQ(ui->m_Description->text, c.selected) << c.tab;
        EXPECT_EQ(Shown("InventoryEmpty"), c.counts.empty()) << c.tab;
        Step();
        // After a step the parent holds no leftovers of the previous tab: its children, active or
        // not, match the new list in number.
        EXPECT_EQ(ui->m_ItemButtonParent->transform().children().size(), c.counts.size()) << c.tab;
    }
}

TEST_F(InventoryScreenTest, ThePlayerSelectsAnEntryByItsButtonAndTheScreenOpensOnIngredients) {
    EXPECT_EQ(ui->category(), InventoryUIManager::kIngredients);
    ASSERT_EQ(Entries().size(), 2u);
    Step();
    // Going to another tab and back rebuilds the ingredient list, so the clicks below act on
    // entries made by a tab press and not on those from opening.
    Click("InventoryTab2");
    Click("InventoryTab0");
    // Fetched after the tab presses, because pointers to the earlier entries would no longer
    // belong to the list on screen.
    std::vector<ItemButton*> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    eng::Button* second = entries[1]->gameObject().GetComponent<eng::Button>();
    ASSERT_TRUE(second->Click());
    EXPECT_EQ(ui->m_Description->text, "Moss");
    // Choosing the first entry again shows that a selection can be moved back; Ember Root has a
    // description to check, while Moss was given none.
    entries[0]->gameObject().GetComponent<eng::Button>()->Click();
    EXPECT_EQ(ui->m_Details->text, "Warm to the touch.");
}

}  // namespace

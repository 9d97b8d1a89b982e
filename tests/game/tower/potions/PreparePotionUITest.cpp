/*
 * Opens the potion preparation screen in a tower world and presses its buttons by name to check
 * how potions move between the inventory list, the three-place belt and the wizard of a running
 * game. A test first fills the inventory, then opens the screen, then toggles entries or taps
 * slots and compares the belt with the potions it gave out. Entry numbers follow the order in
 * which the potions were given, while slot numbers follow the order of preparing.
 */
#include "game/catalogue/Potion.h"
#include "game/combat/PlayerWizard.h"
#include "game/tower/potions/OwnedPotionButton.h"
#include "game/tower/potions/PreparePotionButton.h"
#include "game/tower/potions/PreparePotionUI.h"
#include "tests/game/tower/TowerFixture.h"

namespace {

class PreparePotionTest : public towertest::TowerTest {
protected:
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    // The step gives the screen a frame before its instance is used.
    PreparePotionUI& Open() {
        EXPECT_NE(TowerScreens::Open(world, "potions"), nullptr);
        Step();
        return *PreparePotionUI::Instance();
    }
    void Toggle(int entry) { ASSERT_TRUE(Press(PreparePotionUI::kTogglePrefix + std::to_string(entry))); }
    void TapSlot(int slot) { ASSERT_TRUE(Press(PreparePotionUI::kSlotPrefix + std::to_string(slot))); }
    // The toggle is a child of the entry, so the search finds the toggle by its numbered name and
    // goes up one level. Null means that no such toggle was found.
    OwnedPotionButton* Entry(int entry) {
        eng::GameObject* toggle = Find(PreparePotionUI::kTogglePrefix + std::to_string(entry));
        return toggle ? toggle->transform().parent()->gameObject().GetComponent<OwnedPotionButton>() : nullptr;
    }
    // Returns a copy, so a belt read earlier does not change with later presses. Comparisons are
    // by pointer: two potions of the same kind still count as different.
    std::vector<std::shared_ptr<Potion>> Belt() const { return inventory->PreparedPotions.potions; }
    std::shared_ptr<Potion> Slot(PreparePotionUI& ui, int i) const { return ui.preparePotionButtons[i]->m_Potion; }
    void Hold(int n) {
        for (int i = 0; i < n; ++i) held.push_back(GivePotion(i % 2 ? "Mana Tonic" : "Healing Draught"));
        // Distinct GUIDs unless a test makes them equal.
        for (size_t i = 0; i < held.size(); ++i) held[i]->GUID = static_cast<int32_t>(100 + i);
    }
    std::vector<std::shared_ptr<Potion>> held;
};

TEST_F(PreparePotionTest, TheBeltTakesThreeAndClosesUpWhenOneLeaves) {
    Hold(4);
    PreparePotionUI& ui = Open();
    for (int i = 0; i < 3; ++i) Toggle(i);
    EXPECT_EQ(Belt(), (std::vector{held[0], held[1], held[2]}));
    // The refused entry must keep its unprepared state and caption as well, or the list would
    // disagree with the belt.
    Toggle(3);  // a fourth changes nothing
    EXPECT_EQ(Belt().size(), 3u);
    EXPECT_FALSE(Entry(3)->PreparedPotion);
    EXPECT_EQ(Entry(3)->PotionPrepText->text, "prepare");
    EXPECT_EQ(Entry(0)->PotionPrepText->text, "prepared");
    EXPECT_EQ(inventory->InventoryData.PotionInventory.size(), 4u) << "preparing takes nothing out";

    Toggle(0);  // off again: the others move up
    EXPECT_EQ(Belt(), (std::vector{held[1], held[2]}));
    EXPECT_EQ(Slot(ui, 0), held[1]);
    EXPECT_EQ(Slot(ui, 1), held[2]);
    EXPECT_EQ(Slot(ui, 2), nullptr);
    EXPECT_EQ(ui.preparePotionButtons[2]->m_PotionIcon->sprite, ui.preparePotionButtons[2]->m_TransparentSprite);
}

TEST_F(PreparePotionTest, TappingAFilledSlotUnpreparesItsEntry) {
    Hold(2);
    PreparePotionUI& ui = Open();
    // Entry 1 lands in slot 0, since the belt fills from the front and not by entry number.
    Toggle(1);
    EXPECT_EQ(Slot(ui, 0), held[1]);
    TapSlot(0);
    EXPECT_TRUE(Belt().empty());
    EXPECT_FALSE(Entry(1)->PreparedPotion);
    EXPECT_EQ(Entry(1)->PotionPrepText->text, "prepare");
    TapSlot(0);  // empty: nothing
    EXPECT_TRUE(Belt().empty());
    Toggle(1);
    EXPECT_EQ(Belt(), std::vector{held[1]});
}

// The two potions have different names but one GUID, and the belt goes by the GUID: it refuses the
// second while the first is on it.
TEST_F(PreparePotionTest, PotionsSharingAGuidGoOnTheBeltOneAtATime) {
    Hold(2);
    held[1]->GUID = held[0]->GUID;
    PreparePotionUI& ui = Open();
    EXPECT_EQ(ui.createdKnownButtons().size(), 1u) << "one key for the repeated GUID, and no failure building it";
    Toggle(0);
    Toggle(1);
    EXPECT_EQ(Belt(), std::vector{held[0]});
    EXPECT_FALSE(Entry(1)->PreparedPotion) << "the refused toggle does not claim a place on the belt";
    // The slot's tap turns back the entry of that very potion.
    TapSlot(0);
    EXPECT_FALSE(Entry(0)->PreparedPotion);
}

TEST_F(PreparePotionTest, OpeningDropsDrunkAndNoLongerHeldPotionsFromTheBelt) {
    Hold(4);
    PotionBelt belt;
    belt.potions = {held[0], held[1], held[2]};
    inventory->SetPreparedPotionBelt(belt);
    // The second was drunk in the run (its place emptied); the third was sold.
    inventory->PreparedPotions.potions[1] = nullptr;
    inventory->RemoveFromInventory(held[2]);
    PreparePotionUI& ui = Open();
    EXPECT_EQ(Belt(), std::vector{held[0]});
    EXPECT_EQ(Slot(ui, 0), held[0]);
    EXPECT_EQ(Slot(ui, 1), nullptr);
    EXPECT_TRUE(Entry(0)->PreparedPotion);
    EXPECT_EQ(ui.CurrentPotionBelt.potions, Belt());
}

TEST_F(PreparePotionTest, FinishingDuringARunFillsTheWizardsBelt) {
    Hold(3);
    PlayerWizard& wizard = world.CreateObject("Player")->AddComponent<PlayerWizard>();
    // The wizard's belt starts full of a potion that is not chosen below, so a place that
    // finishing fails to overwrite or clear would show.
    wizard.potionBelt = {held[2], held[2], held[2]};
    PreparePotionUI& ui = Open();
    int continued = 0;
    struct Counter {
        int* n;
        void Count() { ++*n; }
    } counter{&continued};
    ui.AddPrepFinished(PreparePotionUI::OnFinishPrep::Bind<&Counter::Count>(&counter));
    // Entry 1 is toggled before entry 0, so the wizard's belt must keep the order of preparing:
    // held[1], then held[0].
    Toggle(1);
    Toggle(0);
    ASSERT_TRUE(Press(PreparePotionUI::kFinishButton));
    EXPECT_EQ(wizard.potionBelt[0], held[1]);
    EXPECT_EQ(wizard.potionBelt[1], held[0]);
    EXPECT_EQ(wizard.potionBelt[2], nullptr);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(ui.PrepFinished.empty()) << "the wizard's copy removes every subscriber";
    // A second press finds no subscriber left, so the count stays at 1.
    ASSERT_TRUE(Press(PreparePotionUI::kFinishButton));
    EXPECT_EQ(continued, 1);
}

TEST_F(PreparePotionTest, WithNoPotionsTheListSaysSo) {
    Open();
    EXPECT_TRUE(Shown("NoPotionMessage"));
    EXPECT_FALSE(Shown(PreparePotionUI::kTogglePrefix + std::string("0")));
}

}  // namespace

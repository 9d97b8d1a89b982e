/*
 * Drives the spell preparation screen by pressing its controls by name, then compares the places
 * where a choice must agree: the collection's prepared book, the pages and toggles on screen, and
 * the stored save. Tests either teach spells through the fixture or write an encoded save and have
 * the collection reload it, and mostly do so before opening the screen, which builds its list from
 * the collection. Two tests change the collection under a built screen and check that a cloud
 * update or a reopening brings the screen back in step.
 */
#include "engine/LineRenderer.h"
#include "game/tower/spells/KnownSpellButton.h"
#include "game/tower/spells/RuneDiagram.h"
#include "game/tower/spells/SpellPrepUIManager.h"
#include "game/tower/spells/SpellSlotUI.h"
#include "game/ui/ScrollList.h"
#include "tests/game/tower/spells/SpellStationFixture.h"

namespace {

using Names = std::vector<std::string>;

class SpellPrepTest : public towertest::SpellStationTest {
protected:
    // Looks the name up with find, so asking for a spell without a button gives null and adds no
    // entry to the screen's own map.
    KnownSpellButton* Known(SpellPrepUIManager& screen, const std::string& name) {
        auto it = screen.m_CreatedKnownButtons.find(name);
        return it == screen.m_CreatedKnownButtons.end() ? nullptr : it->second.get();
    }
    std::string ToggleText(SpellPrepUIManager& screen, const std::string& name) {
        KnownSpellButton* b = Known(screen, name);
        return b ? b->PrepareButtonText->text : "(no button)";
    }
};

TEST_F(SpellPrepTest, WithNothingLearnedTheListIsEmptyAndEveryPageTransparent) {
    SpellPrepUIManager& screen = OpenPrep();
    EXPECT_TRUE(screen.KnownButtons().empty());
    ASSERT_EQ(screen.SpellSlots.size(), 4u);
    const eng::Sprite* transparent = progresstest::TestContent().Picture("transparent");
    // Checked first, because if the picture were missing, pages with no sprite at all would pass
    // the comparisons below.
    ASSERT_NE(transparent, nullptr);
    for (const auto& slot : screen.SpellSlots) {
        EXPECT_EQ(slot->m_SetSpell, nullptr);
        EXPECT_EQ(slot->m_SpellBackground->sprite, transparent);
        EXPECT_EQ(slot->m_SpellIcon->sprite, transparent);
        EXPECT_EQ(slot->m_ElementIcon->sprite, transparent);
    }
    EXPECT_EQ(screen.SpellName->text, "");
    EXPECT_FALSE(screen.SpellRune->showing());
}

TEST_F(SpellPrepTest, FourSpellsFillThePagesInTheOrderTappedAndAFifthIsRefused) {
    for (const char* s : {"Splash", "Shield", "Fireball", "Ember", "Gale"}) Learn(s);
    SpellPrepUIManager& screen = OpenPrep();
    EXPECT_EQ(screen.KnownButtons().size(), 5u);
    // Tapped in another order than learned, so pages filled in list order would fail.
    for (const char* s : {"Fireball", "Splash", "Gale", "Shield"}) Press(std::string("PrepareSpell ") + s);
    const Names four{"Fireball", "Splash", "Gale", "Shield"};
    EXPECT_EQ(BookNames(), four);
    EXPECT_EQ(SlotNames(screen), four);
    EXPECT_EQ(StoredBook(), four) << "every change is stored at once";
    EXPECT_EQ(ToggleText(screen, "Gale"), "prepared");

    // All four pages are taken, so this tap must leave the book, the label and the button's own
    // spell as they were.
    Press("PrepareSpell Ember");
    EXPECT_EQ(BookNames(), four);
    EXPECT_EQ(ToggleText(screen, "Ember"), "prepare");
    EXPECT_FALSE(Known(screen, "Ember")->PreparedSpell);
    // Compares the pointers, not the contents: a screen working on an equal copy would fail here.
    EXPECT_EQ(screen.CurrentSpellBook, spells->PreparedSpellBook) << "the collection's own book is edited";
}

// Taking the second of four spells out, by its page or by its toggle, closes the book up behind it.
TEST_F(SpellPrepTest, UnpreparingTheSecondOfFourClosesTheGapEitherWay) {
    for (const char* s : {"Splash", "Shield", "Fireball", "Ember"}) Learn(s);
    // Pages count from 0, so SpellBookSlot1 is the second page and holds Shield, the same spell
    // the other tap names.
    for (const char* tap : {"SpellBookSlot1", "PrepareSpell Shield"}) {
        SCOPED_TRACE(tap);
        // The first pass leaves four spells prepared. Without an empty book the presses below
        // would take them out again, as each is a toggle.
        spells->UpdateSpellBook(std::make_shared<SpellBook>());
        SpellPrepUIManager& screen = OpenPrep();
        for (const char* s : {"Splash", "Shield", "Fireball", "Ember"}) Press(std::string("PrepareSpell ") + s);
        Press(tap);
        // Fireball and Ember each move up one page and the last page empties. The stored book
        // simply gets shorter and holds no blank entry.
        EXPECT_EQ(SlotNames(screen), (Names{"Splash", "Fireball", "Ember", ""}));
        EXPECT_EQ(StoredBook(), (Names{"Splash", "Fireball", "Ember"}));
        EXPECT_EQ(ToggleText(screen, "Shield"), "prepare");
        EXPECT_EQ(ToggleText(screen, "Ember"), "prepared");
        // A page that is now empty does nothing.
        Press("SpellBookSlot3");
        EXPECT_EQ(StoredBook(), (Names{"Splash", "Fireball", "Ember"}));
        // The toggle can put the spell back, at the end.
        Press("PrepareSpell Shield");
        EXPECT_EQ(SlotNames(screen), (Names{"Splash", "Fireball", "Ember", "Shield"}));
        // Removes the first screen at once, so that the second pass does not run beside controls
        // of the same names.
        world.DestroyImmediate(screenObject);
    }
}

TEST_F(SpellPrepTest, AStoredBookWithARepeatedSpellShowsItOnceAndLosesItWithTheNextChange) {
    SpellSave stored;
    stored.spells = {{"Splash", 0}, {"Shield", 0}, {"Fireball", 0}};
    // Three entries but only two different spells: the second Splash must take no page.
    stored.PreparedSpells = {{"Splash", 0}, {"Shield", 0}, {"Splash", 0}};
    CloudVariables::SetUnlockedSpells(EncodeSpellSave(stored));
    // Writing the save does not by itself refresh the collection; this call makes it read the new
    // values before the screen opens.
    spells->UpdateFromCloud({});

    SpellPrepUIManager& screen = OpenPrep();
    EXPECT_EQ(SlotNames(screen), (Names{"Splash", "Shield", "", ""}));
    EXPECT_EQ(ToggleText(screen, "Splash"), "prepared");
    EXPECT_EQ(ToggleText(screen, "Fireball"), "prepare");
    EXPECT_EQ(StoredBook(), (Names{"Splash", "Shield", "Splash"})) << "tidying is not a change of its own";
    Press("PrepareSpell Fireball");
    // With the repeat gone, Fireball becomes the third entry. Had it still counted, the book would
    // hold four.
    EXPECT_EQ(StoredBook(), (Names{"Splash", "Shield", "Fireball"}));
}

TEST_F(SpellPrepTest, APreparedSpellIsACopyAtItsStoredLevel) {
    // The collection stores level 2 while the record is set to 7 below, so the level found in the
    // book tells which of the two was used.
    Learn("Fireball", 2);
    std::shared_ptr<Spell> record = SpellNamed("Fireball");
    record->level = 7;  // the record's own level is not the one that counts
    OpenPrep();
    Press("PrepareSpell Fireball");
    ASSERT_EQ(spells->PreparedSpellBook->spells.size(), 1u);
    const auto& prepared = spells->PreparedSpellBook->spells[0];
    // Two separate objects, so a later change to the record's level does not reach the prepared
    // spell.
    EXPECT_NE(prepared, record);
    EXPECT_EQ(prepared->level, 2);
    EXPECT_EQ(DecodeSpellSave(CloudVariables::UnlockedSpells())->PreparedSpells,
              (std::vector<SpellSaveData>{{"Fireball", 2}}));
}

TEST_F(SpellPrepTest, TappingASpellShowsItsDescriptionAndTheRuneToDraw) {
    Learn("Splash");
    Learn("Shield");
    SpellPrepUIManager& screen = OpenPrep();
    // The first spell is described as the screen opens.
    EXPECT_EQ(screen.SpellName->text, "Splash");
    EXPECT_TRUE(Known(screen, "Splash")->SelectedIcon->activeSelf());

    // The entry itself selects a spell for description, while its PrepareSpell button changes the
    // book; the end of this test checks that the two stay apart.
    Press("KnownSpell Shield");
    std::shared_ptr<Spell> shield = SpellNamed("Shield");
    EXPECT_EQ(screen.SpellName->text, "Shield");
    EXPECT_EQ(screen.SpellDescription->text, shield->Description());
    // The line above would accept whatever text the spell makes, so this one pins down a piece of
    // the wording, number included.
    EXPECT_NE(screen.SpellDescription->text.find("3 seconds"), std::string::npos) << screen.SpellDescription->text;
    EXPECT_EQ(screen.SpellElementIcon->sprite, shield->ElementIcon);
    EXPECT_EQ(screen.SelectedDescription.get(), Known(screen, "Shield"));
    // Selecting a spell must also take the mark off the one before it.
    EXPECT_FALSE(Known(screen, "Splash")->SelectedIcon->activeSelf());
    EXPECT_TRUE(Known(screen, "Shield")->SelectedIcon->activeSelf());

    // The rune is the spell's own path, started where the finger starts it.
    const eng::LineRenderer& line = *screen.SpellRune->line;
    // The count is asserted before the first position is read, so an empty line stops the test
    // here.
    ASSERT_EQ(static_cast<size_t>(line.positionCount()), shield->tracePath.size());
    EXPECT_FALSE(line.useWorldSpace);
    EXPECT_FLOAT_EQ(line.GetPosition(0).y, shield->TraceStart().y);
    eng::GameObject* start = screen.SpellRune->startMarker.get();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->activeSelf());
    // The trace's start serves directly as the marker's anchor, in the same coordinates and with
    // no conversion to pixels.
    EXPECT_EQ(start->GetComponent<eng::RectTransform>()->anchorMin, shield->TraceStart());
    // Describing is not preparing.
    EXPECT_TRUE(spells->PreparedSpellBook->spells.empty());
}

TEST_F(SpellPrepTest, EveryLearnedSpellIsListedAndALongListScrolls) {
    for (const auto& entry : progresstest::TestContent().spells) Learn(entry->spell->name);
    SpellPrepUIManager& screen = OpenPrep();
    EXPECT_EQ(screen.KnownButtons().size(), progresstest::TestContent().spells.size());
    // The scroll list sits one level above the object that holds the entries.
    ScrollList* list = screen.UnlockedSpellParent->transform().parent()->gameObject().GetComponent<ScrollList>();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->maxOffset(), 0) << "nine spells outgrow the window";
    // The last entry starts outside the window, so the list goes to its end before the press.
    list->SetOffset(list->maxOffset());
    Press("PrepareSpell Arcane Bolt");  // the last one, reached by scrolling
    EXPECT_EQ(BookNames(), (Names{"Arcane Bolt"}));
}

// Another device's progress arrives while the screen is open: the screen shows the reloaded collection.
TEST_F(SpellPrepTest, NewValuesFromTheCloudRebuildTheOpenScreen) {
    Learn("Splash");
    SpellPrepUIManager& screen = OpenPrep();
    SpellSave stored;
    stored.spells = {{"Splash", 0}, {"Gale", 2}};
    stored.PreparedSpells = {{"Gale", 2}};
    CloudVariables::SetUnlockedSpells(EncodeSpellSave(stored));
    // The collection reloads first and the screen second: the screen rebuilds from the collection,
    // and in the other order it would show the old spells.
    spells->UpdateFromCloud({});
    screen.UpdateFromCloud({"UnlockedSpells"});
    EXPECT_EQ(screen.KnownButtons().size(), 2u);
    EXPECT_EQ(SlotNames(screen), (Names{"Gale", "", "", ""}));
    EXPECT_EQ(ToggleText(screen, "Gale"), "prepared");
    EXPECT_EQ(ToggleText(screen, "Splash"), "prepare");
}

TEST_F(SpellPrepTest, ReopeningRebuildsTheListWithoutDuplicates) {
    Learn("Splash");
    Learn("Shield");
    SpellPrepUIManager& screen = OpenPrep();
    Press("PrepareSpell Shield");
    screenObject->SetActive(false);
    // Learned while the screen is inactive, so only the rebuild on reopening can bring Gale into
    // the list.
    Learn("Gale");
    screenObject->SetActive(true);
    EXPECT_EQ(screen.KnownButtons().size(), 3u);
    Frame();  // the old entries are gone at the frame's end
    // The screen's own list is right at once, but the two old entries stay as children until the
    // frame ends. Counting before that could give five instead of three.
    EXPECT_EQ(screen.UnlockedSpellParent->transform().childCount(), 3);
    EXPECT_EQ(ToggleText(screen, "Shield"), "prepared");
    EXPECT_EQ(SlotNames(screen), (Names{"Shield", "", "", ""}));
}

}  // namespace

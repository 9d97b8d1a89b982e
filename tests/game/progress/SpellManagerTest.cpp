/*
 * Tests how SpellManager keeps the learned spells and the prepared book in step with a single
 * cloud variable. Some tests unlock spells or hand in a book and decode what was stored; others
 * write a value by hand and feed it back through UpdateFromCloud. The manager holds the learned
 * spells twice, as catalogue records in spellInventory and as ids with levels in spellSave, and
 * the two lists are paired by position. Much of the checking is therefore about both lists keeping
 * the same spells in the same order.
 */
#include "engine/Base64.h"
#include "game/catalogue/StoredForms.h"
#include "game/progress/SpellManager.h"
#include "tests/game/progress/ProgressFixture.h"

using progresstest::ProgressTest;
using testsupport::LogCapture;

namespace {

class SpellManagerTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        spells = &Manager<SpellManager>("SpellManager");
    }
    // Usable only after something readable has been stored, since the decoded result is
    // dereferenced as it comes.
    SpellSave Stored() const { return *DecodeSpellSave(CloudVariables::UnlockedSpells()); }
    SpellManager* spells = nullptr;
};

TEST_F(SpellManagerTest, LearningAppendsAtLevelZeroAndLearningAgainUpgrades) {
    spells->UnlockSpell(SpellNamed("Splash"));
    spells->UnlockSpell(SpellNamed("Shield"));
    EXPECT_TRUE(service->SavePending());
    EXPECT_EQ(Stored().spells, (std::vector<SpellSaveData>{{"Splash", 0}, {"Shield", 0}}));
    spells->UnlockSpell(SpellNamed("Splash"));
    spells->UnlockSpell(SpellNamed("Splash"));
    // Splash was learned at 0 and raised twice, giving 2. It keeps its first place and gains no
    // second entry.
    EXPECT_EQ(Stored().spells, (std::vector<SpellSaveData>{{"Splash", 2}, {"Shield", 0}}));
    EXPECT_EQ(spells->spellInventory.UnlockedSpells.size(), 2u);
    EXPECT_EQ(spells->spellInventory.UnlockedSpells[0], SpellNamed("Splash")) << "the catalogue's own record";
    // Stored form as the other screens read it back.
    EXPECT_EQ(*StoredFormToText(CloudVariables::UnlockedSpells()),
              "{\"PreparedSpells\":[],\"spells\":[{\"id\":\"Splash\",\"level\":2},{\"id\":\"Shield\",\"level\":0}]}");
}

TEST_F(SpellManagerTest, TheBookIsStoredWithItsLevelsAndAnEmptyBookKeepsTheLearnedSpells) {
    spells->UnlockSpell(SpellNamed("Splash"));
    auto book = std::make_shared<SpellBook>();
    auto copy = std::make_shared<Spell>(*SpellNamed("Splash"));  // the preparation screen hands in copies
    book->spells = {copy};
    spells->UpdateSpellBook(book);
    EXPECT_EQ(spells->PreparedSpellBook, book) << "the caller's book itself";
    EXPECT_EQ(Stored().PreparedSpells, (std::vector<SpellSaveData>{{"Splash", copy->level}}));

    // An empty book is a valid one: it clears the prepared list in the stored value and must leave
    // the learned list next to it untouched.
    spells->UpdateSpellBook(std::make_shared<SpellBook>());
    EXPECT_TRUE(Stored().PreparedSpells.empty());
    EXPECT_EQ(Stored().spells, (std::vector<SpellSaveData>{{"Splash", 0}}));
}

TEST_F(SpellManagerTest, AReloadTakesTheLearnedLevelAndRefillsTheSameBook) {
    SpellSave stored;
    stored.spells = {{"Splash", 3}, {"Shield", 1}};
    // The levels disagree with the learned ones on purpose (Shield 7 against 1, Splash 0 against
    // 3), and so does the order, so the checks show which list each result came from.
    stored.PreparedSpells = {{"Shield", 7}, {"Splash", 0}};
    CloudVariables::SetUnlockedSpells(EncodeSpellSave(stored));
    // Held across the reload to show that the book is refilled in place, so whoever keeps a
    // pointer to it sees the new spells.
    std::shared_ptr<SpellBook> heldBook = spells->PreparedSpellBook;
    spells->UpdateFromCloud({});

    EXPECT_EQ(spells->PreparedSpellBook, heldBook);
    ASSERT_EQ(heldBook->spells.size(), 2u);
    EXPECT_EQ(heldBook->spells[0], SpellNamed("Shield"));
    EXPECT_EQ(heldBook->spells[0]->level, 1) << "the learned level, not the one stored with the book";
    EXPECT_EQ(spells->spellInventory.UnlockedSpells,
              (std::vector<std::shared_ptr<Spell>>{SpellNamed("Splash"), SpellNamed("Shield")}));
    // The reload writes the level into the catalogue's shared record itself.
    EXPECT_EQ(SpellNamed("Splash")->level, 3);
    EXPECT_EQ(spells->spellSave, stored);
}

TEST_F(SpellManagerTest, EmptyOrUnreadableValuesLeaveTheCollectionAlone) {
    spells->UnlockSpell(SpellNamed("Fireball"));
    const SpellSave held = spells->spellSave;
    // Four ways to hold nothing usable: no text, text outside the Base64 alphabet, JSON cut short,
    // and complete JSON whose id is a number instead of a string.
    for (const std::string& bad : {std::string(), std::string("%%%"), eng::Base64Encode("{\"spells\":"),
                                   eng::Base64Encode("{\"PreparedSpells\":[],\"spells\":[{\"id\":3}]}")}) {
        SCOPED_TRACE(bad);
        CloudVariables::SetUnlockedSpells(bad);
        LogCapture log;
        spells->UpdateFromCloud({});
        EXPECT_EQ(spells->spellSave, held);
        EXPECT_EQ(spells->spellInventory.UnlockedSpells.size(), 1u);
        // An empty value means nothing was stored and passes silently; the others are each
        // reported once, by the variable's name.
        EXPECT_EQ(log.CountContaining("\"UnlockedSpells\""), bad.empty() ? 0u : 1u);
    }
}

TEST_F(SpellManagerTest, UnknownIdsAreSkippedInBothListsAndLogged) {
    SpellSave stored;
    stored.spells = {{"Lost Art", 2}, {"Shield", 1}};
    // One entry of each kind: an id the catalogue lacks, a catalogue spell that is not learned,
    // and one that is learned.
    stored.PreparedSpells = {{"Lost Art", 2}, {"Fireball", 0}, {"Shield", 1}};
    CloudVariables::SetUnlockedSpells(EncodeSpellSave(stored));
    LogCapture log;
    spells->UpdateFromCloud({});
    EXPECT_EQ(spells->spellSave.spells, (std::vector<SpellSaveData>{{"Shield", 1}}));
    EXPECT_EQ(spells->spellInventory.UnlockedSpells, std::vector<std::shared_ptr<Spell>>{SpellNamed("Shield")});
    EXPECT_EQ(spells->PreparedSpellBook->spells, std::vector<std::shared_ptr<Spell>>{SpellNamed("Shield")})
        << "a prepared spell that is not learned stays out of the book";
    // Lost Art stands in both stored lists and is logged for each; Fireball is named in the
    // prepared list alone.
    EXPECT_EQ(log.CountContaining("Lost Art"), 2u);
    EXPECT_EQ(log.CountContaining("Fireball"), 1u);
    // Upgrading by position still pairs the right entries.
    spells->UnlockSpell(SpellNamed("Shield"));
    // Shield was second in the stored list and is first after the skip. The upgrade from 1 to 2
    // finds it only because the unknown id was left out of both paired lists.
    EXPECT_EQ(spells->spellSave.spells, (std::vector<SpellSaveData>{{"Shield", 2}}));
}

}  // namespace

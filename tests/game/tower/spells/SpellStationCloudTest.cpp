#include <gtest/gtest.h>

#include "game/catalogue/DataManager.h"
#include "game/tower/spells/SpellPrepUIManager.h"
#include "game/tower/spells/SpellSlotUI.h"
#include "game/ui/TowerScreens.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/services/TestSupport.h"

namespace {

using progresstest::GameRun;

// The spell book is open on the phone while the tablet learns and prepares a spell; when the phone loads the
// cloud's values the open screen shows the tablet's book.
TEST(SpellStationCloudTest, TheOpenBookFollowsAnotherDevicesProgress) {
    testsupport::TempDir dir;
    const std::string cloud = dir.Sub("cloud.db");
    GameRun phone(dir.Sub("phone"), cloud, "phone");
    phone.Settle();
    ASSERT_TRUE(phone.service->IsSignedIn());
    eng::GameObject* screen = TowerScreens::Open(phone.world, "spells");
    ASSERT_NE(screen, nullptr);
    SpellPrepUIManager& prep = *screen->GetComponent<SpellPrepUIManager>();
    EXPECT_EQ(prep.KnownButtons().size(), 2u) << "the starting spells";
    {
        GameRun tablet(dir.Sub("tablet"), cloud, "tablet");
        tablet.clockMs = phone.clockMs + 5000;
        tablet.Settle();
        tablet.spells().UnlockSpell(DataManager::Instance()->GetSpell("Gale"));
        auto book = std::make_shared<SpellBook>();
        book->spells = {DataManager::Instance()->GetSpell("Gale")};
        tablet.spells().UpdateSpellBook(book);
        tablet.Frames(2);
    }
    phone.clockMs += 10000;
    phone.service->Load();
    phone.Frames(2);
    EXPECT_EQ(prep.KnownButtons().size(), 3u);
    ASSERT_TRUE(prep.SpellSlots[0]->m_SetSpell);
    EXPECT_EQ(prep.SpellSlots[0]->m_SetSpell->name, "Gale");
}

}  // namespace

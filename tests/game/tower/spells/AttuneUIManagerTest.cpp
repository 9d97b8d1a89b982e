// The attune screen: three drawings of the shown spell's rune, each shown with how well it reads, become the
// player's own in the save; a drawing that reads as another spell is refused in words; forgetting clears them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/LineRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/runes/AttunementForm.h"
#include "game/tower/spells/AttuneScreen.h"
#include "game/tower/spells/AttuneUIManager.h"
#include "tests/game/tower/spells/SpellStationFixture.h"

namespace {

// The spell's clean path as a finger draws it on screen (pixels, y up), turned `degrees` anticlockwise.
std::vector<eng::Vec2> DrawnOnScreen(const Spell& spell, float degrees, float wobble) {
    // Both are worked out once here, as the turn is the same for the whole drawing.
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    std::vector<eng::Vec2> out;
    const auto& path = spell.tracePath;
    auto place = [&](eng::Vec2 p) {
        // Turning happens about (0.5, 0.5), which lands on pixel (540, 960), and one unit becomes
        // 500 pixels: with no turn and no wobble, (1, 0.5) goes to (790, 960). The sine bends y by
        // at most the wobble itself, so 0.03 shifts a point 15 pixels at most.
        const float x = p.x - 0.5f, y = p.y - 0.5f + wobble * std::sin(6.0f * p.x);
        out.emplace_back(540 + 500 * (x * c - y * s), 960 + 500 * (x * s + y * c));
    };
    // Each segment gives ten points and leaves out its end, which is the next segment's first
    // point; the path's last point is added after the loop. Four path points thus make 3 * 10 + 1
    // = 31. The path must not be empty, since its back is read.
    for (size_t i = 1; i < path.size(); ++i)
        for (int k = 0; k < 10; ++k) place(path[i - 1] + (path[i] - path[i - 1]) * (static_cast<float>(k) / 10.0f));
    place(path.back());
    return out;
}

class AttuneScreenTest : public towertest::SpellStationTest {
protected:
    // Spells are taught before this call, so that the screen opens with them. The manager belongs
    // to screenObject, and the reference holds only as long as that object lives.
    AttuneUIManager& OpenAttune() {
        screenObject = BuildAttuneScreen(world, canvas, progresstest::TestContent());
        return *screenObject->GetComponent<AttuneUIManager>();
    }
    // A missing label turns into words no test expects, so the comparison fails readably instead
    // of reading through null.
    static std::string Shown(const eng::Ref<eng::Text>& t) { return t ? t->text : "(none)"; }
};

}  // namespace

// Each stage works on what the one before it left: two drawings held back, a third stored, a
// refusal, a new round, then forgetting. The order of the blocks therefore matters.
TEST_F(AttuneScreenTest, ThreeDrawingsAttuneTheShownSpellAndForgettingClearsIt) {
    Learn("Splash");
    Learn("Gale");
    AttuneUIManager& screen = OpenAttune();
    ASSERT_TRUE(screen.m_Spell);
    EXPECT_EQ(screen.m_Spell->name, "Splash") << "without a choice the first learned spell";
    screen.SetSpell(SpellNamed("Gale"));
    EXPECT_EQ(Shown(screen.m_Title), "Attune Gale");
    // Back to Splash, because the drawings below are judged against the shown spell.
    screen.SetSpell(SpellNamed("Splash"));

    const Spell& splash = *SpellNamed("Splash");
    // Three slightly different hands: one clean, two bent in opposite directions.
    const float wobbles[] = {0.0f, 0.03f, -0.03f};
    for (size_t i = 0; i < 3; ++i) {
        const RuneAttuner::Reading r = screen.OfferDrawing(DrawnOnScreen(splash, 35, wobbles[i]));
        ASSERT_TRUE(r.kept) << r.message;
        // Turn and wobble move points but never change their number, so the clean drawing's size
        // serves for all three. Equal counts mean the shown line keeps as many points as were
        // offered.
        EXPECT_EQ(screen.m_Drawings[i]->positionCount(), static_cast<int>(DrawnOnScreen(splash, 35, 0).size()));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with check.
        EXPECT_EQ(Shown(screen.m_DrawingScores[i]).rfind("reads ", 0), 0u) << Shown(screen.m_DrawingScores[i]);
        EXPECT_NE(Shown(screen.m_DrawingScores[i]).find(" %"), std::string::npos);
        if (i < 2) {
            EXPECT_TRUE(CloudVariables::RuneAttunement().empty()) << "nothing is stored before the third";
        }
    }
    // The third drawing writes all three at once; the save is decoded again rather than taking the
    // screen's word.
    const RuneAttunement stored = AttunementForm::Decode(CloudVariables::RuneAttunement());
    ASSERT_NE(stored.Of("Splash"), nullptr);
    EXPECT_EQ(stored.Of("Splash")->size(), 3u);
    EXPECT_EQ(Shown(screen.m_Status), "Splash now reads your hand");

    // A drawing of Gale's rune is refused as Splash's, and the kept drawings stay on show.
    const RuneAttuner::Reading refused = screen.OfferDrawing(DrawnOnScreen(*SpellNamed("Gale"), 0, 0));
    EXPECT_FALSE(refused.kept);
    // The message has to name the spell the drawing reads as, not just the one on show.
    EXPECT_NE(Shown(screen.m_Status).find("Gale"), std::string::npos) << Shown(screen.m_Status);
    for (const auto& line : screen.m_Drawings) EXPECT_GT(line->positionCount(), 0) << "a refusal clears nothing";

    // The next kept drawing begins a new attuning: it alone is shown.
    ASSERT_TRUE(screen.OfferDrawing(DrawnOnScreen(splash, 30, 0.02f)).kept);
    // The fourth kept drawing goes to the first place and empties the other two, rather than
    // pushing out the oldest.
    EXPECT_GT(screen.m_Drawings[0]->positionCount(), 0);
    EXPECT_EQ(screen.m_Drawings[1]->positionCount(), 0);
    EXPECT_EQ(screen.m_Drawings[2]->positionCount(), 0);

    // One drawing of the new round is still waiting for two more, so the button has both the
    // stored set and the unfinished one to clear.
    Press(attunescreen::kForgetButton);
    EXPECT_EQ(AttunementForm::Decode(CloudVariables::RuneAttunement()).Of("Splash"), nullptr);
    EXPECT_EQ(screen.m_Drawings[0]->positionCount(), 0);
}

TEST_F(AttuneScreenTest, AFingerOnThePadIsReadWhenItLifts) {
    Learn("Splash");
    AttuneUIManager& screen = OpenAttune();
    const std::vector<eng::Vec2> drawing = DrawnOnScreen(*SpellNamed("Splash"), 0, 0);
    eng::Touch t;
    for (size_t i = 0; i < drawing.size(); ++i) {
        t.position = drawing[i];
        // A whole gesture from one list: the first point touches down, the last lifts, and those
        // between are moves.
        t.phase = i == 0 ? eng::TouchPhase::Began
                         : (i + 1 == drawing.size() ? eng::TouchPhase::Ended : eng::TouchPhase::Moved);
        screen.TraceDrawing(t);
        // The touch-down gives the first point, so move i makes i + 1: four points at i = 3. The
        // lift is left out because it empties the line.
        if (t.phase == eng::TouchPhase::Moved) {
            EXPECT_EQ(screen.m_LiveLine->positionCount(), static_cast<int>(i + 1)) << "the drawing follows the finger";
        }
    }
    EXPECT_EQ(screen.keptCount(), 1u);
    EXPECT_EQ(screen.m_LiveLine->positionCount(), 0) << "the pad is clear for the next drawing";
    EXPECT_EQ(Shown(screen.m_Status), "Kept. 2 more to go");
    // Kept drawings are scaled from pixels to the unit square; the small margin only allows for
    // rounding.
    for (const eng::Vec3& p : screen.m_Drawings[0]->GetPositions()) {
        EXPECT_GE(p.x, -1e-4f);
        EXPECT_LE(p.x, 1.0001f);
        EXPECT_GE(p.y, -1e-4f);
        EXPECT_LE(p.y, 1.0001f);
    }
}

// Every interface drag reaches the screen: only one begun on the pad is a drawing, wherever it goes after.
TEST_F(AttuneScreenTest, OnlyADragBegunOnThePadDraws) {
    Learn("Splash");
    AttuneUIManager& screen = OpenAttune();
    const std::vector<eng::Vec2> drawing = DrawnOnScreen(*SpellNamed("Splash"), 0, 0);
    auto drag = [&](eng::Vec2 from) {
        eng::Touch t;
        for (size_t i = 0; i < drawing.size(); ++i) {
            // The same rune shifted so that its first point falls exactly on the given place. Its
            // shape would still read as Splash, so a screen that ignored where the drag began
            // would keep it or change the status.
            t.position = drawing[i] - drawing[0] + from;
            t.phase = i == 0 ? eng::TouchPhase::Began
                             : (i + 1 == drawing.size() ? eng::TouchPhase::Ended : eng::TouchPhase::Moved);
            screen.TraceDrawing(t);
            EXPECT_EQ(screen.m_LiveLine->positionCount(), 0) << "no line follows this finger";
        }
    };
    for (const char* control : {attunescreen::kForgetButton, attunescreen::kBackButton, "AttuneRune"}) {
        SCOPED_TRACE(control);
        const eng::GameObject* object = world.FindObject(control);
        ASSERT_NE(object, nullptr);
        drag(object->GetComponent<eng::RectTransform>()->ScreenRect().center());
        EXPECT_EQ(screen.keptCount(), 0u);
        EXPECT_EQ(Shown(screen.m_Status), "Draw the rune three times, your own way") << "nothing was read";
    }
    // The counterpart to the drags above: unshifted, the same drawing starts a line at once, so it
    // was the starting place that kept the others out.
    const eng::Rect pad = world.FindObject(attunescreen::kPad)->GetComponent<eng::RectTransform>()->ScreenRect();
    ASSERT_TRUE(pad.Contains(drawing[0])) << "the test's drawing begins on the pad";
    eng::Touch t;
    t.position = drawing[0];
    t.phase = eng::TouchPhase::Began;
    screen.TraceDrawing(t);
    EXPECT_EQ(screen.m_LiveLine->positionCount(), 1);
}

// A finger that never lifts cannot grow the drawing without end: at the most points it is read as it stands.
TEST_F(AttuneScreenTest, AFingerHeldOnThePadEndsItsDrawingAtTheMostPoints) {
    Learn("Splash");
    AttuneUIManager& screen = OpenAttune();
    const std::string before = Shown(screen.m_Status);
    const std::vector<eng::Vec2> drawing = DrawnOnScreen(*SpellNamed("Splash"), 0, 0);
    eng::Touch t;
    t.position = drawing[0];
    t.phase = eng::TouchPhase::Began;
    screen.TraceDrawing(t);
    int longest = 0;
    t.phase = eng::TouchPhase::Moved;
    // Four times the limit, so that many moves arrive after the drawing has ended and would show
    // up if they began another.
    for (size_t i = 1; i < 4 * AttuneUIManager::kMostDrawingPoints; ++i) {
        t.position = drawing[i % drawing.size()];  // round and round the rune
        screen.TraceDrawing(t);
        longest = std::max(longest, screen.m_LiveLine->positionCount());
    }
    // The move that reaches the limit also ends the drawing and empties the line, so the longest
    // line seen is one short. With a limit of 100, move 98 would show 99 points and move 99 none.
    EXPECT_EQ(longest, static_cast<int>(AttuneUIManager::kMostDrawingPoints) - 1);
    EXPECT_EQ(screen.m_LiveLine->positionCount(), 0) << "the drawing ended; the moves after it draw nothing";
    // Only a change is asked for, since a rune gone over several times may be kept or refused.
    EXPECT_NE(Shown(screen.m_Status), before) << "the drawing was read";
}

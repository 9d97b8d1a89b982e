// The ghost of a rune: the nearest over a failed trace, the one cast over a cast without a clear lead, for its time
// and then gone; never over a clear cast. Its caption names the rune and how close the trace came.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/tracing/RuneGhost.h"
#include "game/combat/tracing/StrokeMatcher.h"
#include "tests/game/combat/WizardTestWorld.h"

namespace {

// Screen pixels, top-left origin.
const std::vector<std::pair<float, float>> kGhostCaret = {{340, 1260}, {540, 660}, {740, 1260}};
const std::vector<std::pair<float, float>> kGhostScribble = {{340, 900},  {740, 900}, {340, 1000},
                                                             {740, 1100}, {540, 700}, {600, 1200}};
// Rune paths have y pointing up, unlike the screen corners above: the tip at y = 1 here
// corresponds to the corner at pixel height 660 there.
const std::vector<eng::Vec2> kCaretPath{{0, 0}, {0.5f, 1}, {1, 0}};
const std::vector<eng::Vec2> kVeePath{{0, 1}, {0.5f, 0}, {1, 1}};
// With its tip at 0.3 instead of 0.5, this rune scores lower than the upright caret for an upright
// trace, but still high enough to be cast.
const std::vector<eng::Vec2> kLeaningCaretPath{{0, 0}, {0.3f, 1}, {1, 0}};

// The template is made from 64 evenly spaced points, while tracePath keeps the bare corners. The
// ghost draws tracePath, so its line has three points for these runes, not 64.
std::shared_ptr<Spell> GhostSpell(const std::string& name, const std::vector<eng::Vec2>& path, float threshold = 0.9f) {
    auto strokes = std::make_shared<RuneStrokes>();
    strokes->templates.push_back(*StrokeMatcher::Prepare(StrokeMatcher::Resample(path, 64)));
    strokes->threshold = threshold;
    auto spell = std::make_shared<Spell>();
    spell->name = name;
    spell->traceStrokes = strokes;
    spell->tracePath = path;
    spell->damageType = Element::Water;
    return spell;
}

// A wizard world with a ghost built by hand. Its line, ring and caption are set and it is attached
// to the player's trace display before Setup hands over the book, and the stroke method is chosen
// so that the templates above are what decides.
struct GhostWorld : WizardTestWorld {
    explicit GhostWorld(std::vector<std::shared_ptr<Spell>> book) {
        eng::GameObject* obj = world.CreateObject("RuneGhost", &player->gameObject());
        ghost = &obj->AddComponent<RuneGhost>();
        ghost->path = &world.CreateObject("Path", obj)->AddComponent<eng::LineRenderer>();
        ghost->startRing = &world.CreateObject("Ring", obj)->AddComponent<eng::LineRenderer>();
        ghost->caption = hud->runeGhostCaption;
        player->traceDisplay.ghost = ghost;
        player->trace.method = TraceRecognizer::Method::Strokes;
        Setup(std::move(book));
        player->ChangeMagic(player->maxMagic);
    }
    // Drags through the corners, then runs three frames so that the comparison can reach an
    // outcome. A failed ASSERT leaves just this helper, not the test that called it, so the test
    // goes on with the failure recorded.
    void Decide(const std::vector<std::pair<float, float>>& corners) {
        Drag(Path(corners));
        Frames(3);
        ASSERT_NE(player->lastTrace.count, 0);
    }
    // Gives what the player can see: a caption whose object is inactive counts as "", even if its
    // text is still set.
    std::string Caption() const {
        eng::Text* t = ghost->caption.get();
        return t && t->gameObject().activeSelf() ? t->text : "";
    }
    RuneGhost* ghost = nullptr;
};

}  // namespace

TEST(RuneGhostTest, AFailedTraceShowsTheNearestRuneForItsTime) {
    GhostWorld w({GhostSpell("Vee", kVeePath), GhostSpell("Splash", kCaretPath)});
    w.Decide(kGhostScribble);
    ASSERT_EQ(w.player->lastTrace.kind, PlayerWizard::TraceOutcome::Kind::Failed);
    ASSERT_TRUE(w.ghost->showing());
    // The expected rune is read from the recognizer instead of being named here, so the test does
    // not depend on whether the scribble resembles Vee or Splash more.
    const TraceRecognizer::Nearest& nearest = w.player->trace.nearest();
    ASSERT_TRUE(nearest.spell);
    EXPECT_EQ(w.ghost->shownSpell(), nearest.spell->name);
    EXPECT_EQ(w.Caption(), RuneGhost::Caption(nearest.spell->name, nearest.score));
    EXPECT_TRUE(w.ghost->path->enabled());
    EXPECT_EQ(w.ghost->path->positionCount(), static_cast<int>(nearest.spell->tracePath.size()));
    // An open line of n segments needs n + 1 points, hence the one extra.
    EXPECT_EQ(w.ghost->startRing->positionCount(), RuneGhost::kRingSegments + 1);
    EXPECT_LT(w.ghost->path->startColor.a, 1.0f) << "drawn faintly";

    // The ring sits where the rune begins: the path's first point, in the trace's box.
    const eng::Vec3 first = w.ghost->path->GetPosition(0);
    eng::Vec3 centre{};
    // The centre is found as the mean of the ring's points, so the check does not need to know its
    // radius.
    for (const eng::Vec3& p : w.ghost->startRing->GetPositions()) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(w.ghost->startRing->positionCount()));
    EXPECT_NEAR(centre.x, first.x, 1e-3f);
    EXPECT_NEAR(centre.y, first.y, 1e-3f);

    // Turns the show time into frames at 60 a second, with two to spare for the fraction the cast
    // cuts off: 1.5 seconds would give 92 frames.
    w.Frames(static_cast<int>(w.ghost->showTime * 60) + 2);
    EXPECT_FALSE(w.ghost->showing());
    EXPECT_FALSE(w.ghost->path->enabled());
    EXPECT_EQ(w.Caption(), "");
}

TEST(RuneGhostTest, OnlyACastWithoutAClearLeadShowsTheGhost) {
    {
        // The inner block destroys this world before the next one is built.
        GhostWorld clear({GhostSpell("Vee", kVeePath), GhostSpell("Splash", kCaretPath)});
        clear.Decide(kGhostCaret);
        ASSERT_EQ(clear.player->lastTrace.kind, PlayerWizard::TraceOutcome::Kind::Cast);
        EXPECT_FALSE(clear.ghost->showing()) << "a clear cast needs no lesson";
    }
    // Both spells have the same path and so score the same, which leaves no lead. Splash, first in
    // the book, is the one cast.
    GhostWorld unclear({GhostSpell("Splash", kCaretPath), GhostSpell("Twin", kCaretPath)});
    unclear.Decide(kGhostCaret);
    ASSERT_EQ(unclear.player->lastTrace.kind, PlayerWizard::TraceOutcome::Kind::Cast);
    EXPECT_TRUE(unclear.ghost->showing()) << "two runes read alike: the cast one is shown";
    EXPECT_EQ(unclear.ghost->shownSpell(), "Splash");

    // A rune read nearer that still missed its own, stricter threshold is not what was cast: the ghost shows the
    // rune the game cast.
    std::shared_ptr<Spell> strict = GhostSpell("Strict", kCaretPath, 1.5f);
    // A threshold of 1.5 lies above a perfect similarity of 1, so Strict cannot be cast although
    // its path is the traced caret itself. Leaning reads lower but passes its own 0.9.
    GhostWorld nearer({strict, GhostSpell("Leaning", kLeaningCaretPath)});
    nearer.Decide(kGhostCaret);
    ASSERT_EQ(nearer.player->lastTrace.kind, PlayerWizard::TraceOutcome::Kind::Cast);
    ASSERT_EQ(nearer.player->trace.nearest().spell, strict) << "the strict rune reads nearer";
    EXPECT_TRUE(nearer.ghost->showing());
    EXPECT_EQ(nearer.ghost->shownSpell(), "Leaning");
    // The percentage must belong to the rune shown, so it comes from the cast's own match and not
    // from the nearest rune's higher score.
    EXPECT_EQ(nearer.Caption(), RuneGhost::Caption("Leaning", nearer.player->lastTrace.match));
}

TEST(RuneGhostTest, CaptionAndPlacement) {
    const struct {
        float score;
        const char* caption;
    } captions[] = {
        {0.714f, "Splash, 71 %"}, {1.0f, "Splash, 100 %"}, {-0.3f, "Splash, 0 %"}, {0.995f, "Splash, 100 %"}};
    // The score becomes a rounded percentage: 0.714 gives 71 and 0.995 goes up to 100. A negative
    // similarity is shown as 0 instead of a minus figure.
    for (const auto& c : captions) EXPECT_EQ(RuneGhost::Caption("Splash", c.score), c.caption) << c.score;

    // A thin box still shows the whole rune: a square of its longer side on its centre.
    const TraceRecognizer::TraceBounds box{.maxX = 3, .minX = 1, .maxY = 0.1f, .minY = -0.1f};
    // The box is 2 wide and 0.2 high with its centre at (2, 0), so the rune is laid in a square of
    // side 2, from 1 to 3 across and from -1 to 1 upwards. The corner (0, 0) lands on (1, -1) and
    // the tip (0.5, 1) on (2, 1).
    const std::vector<eng::Vec3> laid = RuneGhost::Lay(kCaretPath, box, 0.5f);
    ASSERT_EQ(laid.size(), 3u);
    EXPECT_NEAR(laid[0].x, 1, 1e-5f);
    EXPECT_NEAR(laid[0].y, -1, 1e-5f);
    EXPECT_NEAR(laid[1].x, 2, 1e-5f);
    EXPECT_NEAR(laid[1].y, 1, 1e-5f);
    EXPECT_FLOAT_EQ(laid[2].z, 0.5f);
}

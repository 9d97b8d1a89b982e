// The player wizard with the stroke recogniser: the same matching steps, thresholds, ties and decisions as the
// grid, and the reason a failed trace shows on the HUD.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/combat/PlayerWizard.h"
#include "game/combat/tracing/StrokeMatcher.h"
#include "tests/game/combat/WizardTestWorld.h"

namespace {

using Kind = PlayerWizard::TraceOutcome::Kind;
using Phase = eng::TouchPhase;

// A caret across the middle of the screen, top-left origin: up from the lower left, down to the lower right.
const std::vector<std::pair<float, float>> kCaret = {{340, 1260}, {540, 660}, {740, 1260}};

std::shared_ptr<const RuneStrokes> Strokes(const std::vector<eng::Vec2>& unitPath, float threshold) {
    auto s = std::make_shared<RuneStrokes>();
    s->templates.push_back(*StrokeMatcher::Prepare(StrokeMatcher::Resample(unitPath, 64)));
    s->threshold = threshold;
    return s;
}

std::shared_ptr<Spell> StrokeSpell(const std::string& name, std::shared_ptr<const RuneStrokes> strokes,
                                   float cost = 0) {
    auto spell = std::make_shared<Spell>();
    spell->name = name;
    spell->traceStrokes = std::move(strokes);
    spell->cost = cost;
    spell->damageType = Element::Water;
    return spell;
}

struct StrokeWorld : WizardTestWorld {
    explicit StrokeWorld(std::vector<std::shared_ptr<Spell>> book) {
        player->trace.method = TraceRecognizer::Method::Strokes;
        Setup(std::move(book));
        player->ChangeMagic(player->maxMagic);
    }
    // Pressed at (500, 900) and held until the touch is a drag (its trace begins there), lifted at (x, y).
    void HeldThenLiftedAt(float x, float y) {
        Touch(Phase::Began, 500, 900);
        for (int f = 0; f < 12 && !player->trace.inProgress(); ++f) Touch(Phase::Stationary, 500, 900);
        ASSERT_TRUE(player->trace.inProgress());
        Touch(Phase::Stationary, 500, 900);  // past the drag time, so the lift ends a drag and is no tap
        Touch(Phase::Ended, x, y);
    }
    std::string Feedback() const {
        eng::Text* text = hud->traceFeedback.get();
        return text && text->gameObject().activeSelf() ? text->text : "";
    }
};

const auto kCaretStrokes = Strokes({{0, 0}, {0.5f, 1}, {1, 0}}, 0.9f);
const auto kVStrokes = Strokes({{0, 1}, {0.5f, 0}, {1, 1}}, 0.9f);

}  // namespace

TEST(StrokeRecognitionTest, ATracedCaretCastsItsSpellAfterOneStepPerSpell) {
    auto v = StrokeSpell("V", kVStrokes), caret = StrokeSpell("Caret", kCaretStrokes);
    StrokeWorld w({v, caret});
    w.Drag(WizardTestWorld::Path(kCaret));
    ASSERT_TRUE(w.player->trace.shape().has_value()) << "the finished trace is kept as a stroke";
    EXPECT_EQ(w.player->trace.curSpellCompare(), 1) << "the lift's own frame compares the first spell";
    w.Frames(1);
    EXPECT_EQ(w.player->lastTrace.count, 0) << "one spell per frame, then the decision";
    w.Frames(1);
    EXPECT_EQ(w.player->lastTrace.kind, Kind::Cast);
    EXPECT_EQ(w.player->lastTrace.spell, caret);
    EXPECT_GT(w.player->lastTrace.match, 0.9f);
}

TEST(StrokeRecognitionTest, EqualScoresGoToTheEarlierSlot) {
    for (int order = 0; order < 2; ++order) {
        auto first = StrokeSpell("First", kCaretStrokes), second = StrokeSpell("Second", kCaretStrokes);
        StrokeWorld w(order == 0 ? std::vector{first, second} : std::vector{second, first});
        w.Drag(WizardTestWorld::Path(kCaret));
        w.Frames(3);
        EXPECT_EQ(w.player->lastTrace.spell, order == 0 ? first : second);
    }
}

TEST(StrokeRecognitionTest, EveryFailedTraceSaysWhyOnTheHud) {
    auto caret = StrokeSpell("Caret", kCaretStrokes);
    {
        // A finger held still until the touch counts as a drag, then lifted: a trace of one point, twice.
        StrokeWorld w({caret});
        w.HeldThenLiftedAt(500, 900);
        EXPECT_EQ(w.player->lastTrace.kind, Kind::Dropped);
        EXPECT_EQ(w.Feedback(), w.hud->traceFailureTexts[0]);
        EXPECT_TRUE(w.player->canCast);
    }
    {
        StrokeWorld w({caret});
        w.HeldThenLiftedAt(800, 1200);  // two points far apart: a straight line, no rune
        w.Frames(1);
        EXPECT_EQ(w.player->lastTrace.kind, Kind::Failed);
        EXPECT_FALSE(w.player->trace.shape().has_value());
        EXPECT_EQ(w.Feedback(), w.hud->traceFailureTexts[3]);
        w.Frames(60);
        EXPECT_TRUE(w.player->canCast) << "the failed trace frees the next one";
        EXPECT_EQ(w.Feedback(), w.hud->traceFailureTexts[3]) << "the reason stays a little longer";
        w.Frames(static_cast<int>(w.hud->traceFeedbackTime * 60) - 60 + 2);
        EXPECT_EQ(w.Feedback(), "") << "the reason goes after its time";
    }
    {
        StrokeWorld w({StrokeSpell("Dear", kCaretStrokes, 50)});
        w.Drag(WizardTestWorld::Path(kCaret));
        w.Frames(2);
        EXPECT_EQ(w.player->lastTrace.kind, Kind::LowMagic);
        EXPECT_EQ(w.Feedback(), w.hud->traceFailureTexts[2]);
    }
    {
        StrokeWorld w({caret});
        w.player->castTimeLimit = 0.1f;  // the caret takes longer: its trace is cut after its first strokes
        w.Drag(WizardTestWorld::Path(kCaret));
        w.Frames(2);
        ASSERT_EQ(w.player->lastTrace.kind, Kind::Failed);
        EXPECT_TRUE(w.player->trace.timedOut());
        EXPECT_EQ(w.Feedback(), w.hud->traceFailureTexts[1]);
    }
}

TEST(StrokeRecognitionTest, TheGridRecognizerIgnoresStrokeTemplates) {
    // A spell with templates and no rune image: only the stroke recogniser can cast it.
    auto caret = StrokeSpell("Caret", kCaretStrokes);
    StrokeWorld w({caret});
    w.player->trace.method = TraceRecognizer::Method::Grid;
    w.Drag(WizardTestWorld::Path(kCaret));
    w.Frames(2);
    EXPECT_EQ(w.player->lastTrace.kind, Kind::Failed);
    EXPECT_FALSE(w.player->trace.shape().has_value()) << "the grid has no use for the stroke";
}

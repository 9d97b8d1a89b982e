/*
 * Checks how an eye picks, times and shows the cards of its patterns, a card being one cell of a
 * grid texture selected by the material's texture offset. EyeRoom builds an eye with its patterns
 * in place before activation, steps the world and turns the offset back into a card number. The
 * eye rests in its idle pattern until PlayPattern asks for another, and goes back once the passes
 * run out. Time moves only through world steps, so card changes can be counted in frames.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/combat/EyeHandler.h"

namespace {

constexpr float kExactFrame = 1.0f / 16;  // exact in binary, so card ends fall on known frames

struct OffsetCase {
    int32_t card;
    EyeHandler::GridSize grid;
    eng::Vec2 offset;
};

// The column gives x from the left, while y is measured from the bottom, so the row is turned
// over. Card 5 in a 4 x 4 grid is column 1, row 1: x = 1/4 and y = 1 - 2/4 = 0.5. Card 4 in a grid
// of 2 columns and 4 rows is column 0, row 2: y = 1 - 3/4 = 0.25.
TEST(EyeHandlerTest, CardOffsetCountsRowsFromTheTopLeftCell) {
    const std::vector<OffsetCase> cases = {
        {5, {4, 4}, {0.25f, 0.5f}},  {0, {4, 4}, {0.0f, 0.75f}}, {3, {4, 4}, {0.75f, 0.75f}},
        {15, {4, 4}, {0.75f, 0.0f}}, {1, {2, 1}, {0.5f, 0.0f}},  {4, {2, 4}, {0.0f, 0.25f}},
    };
    for (const OffsetCase& c : cases) {
        eng::Vec2 o = EyeHandler::CardOffset(c.card, c.grid);
        EXPECT_FLOAT_EQ(o.x, c.offset.x) << "card " << c.card;
        EXPECT_FLOAT_EQ(o.y, c.offset.y) << "card " << c.card;
    }
}

// MakeEye must be called first, since it sets the renderer that ShownCard and Play read.
class EyeRoom {
public:
    EyeHandler& MakeEye(std::vector<EyeHandler::EyePattern> patterns, float startTimer = 0) {
        eng::GameObject* obj = world.CreateObject("Eye");
        obj->SetActive(false);
        renderer = &obj->AddComponent<eng::MeshRenderer>();
        auto& eye = obj->AddComponent<EyeHandler>();
        eye.patterns = std::move(patterns);
        // The eye draws this value when it wakes and uses it as its starting card timer, so it
        // must be set before SetActive.
        world.random.ForceFloat(startTimer);
        obj->SetActive(true);
        return eye;
    }

    // The card the material shows now, or -1 when the offset matches none of a 4 x 4 grid.
    int ShownCard() {
        eng::Vec2 o = renderer->material().GetTextureOffset("_MainTex");
        for (int n = 0; n < 16; ++n)
            if (EyeHandler::CardOffset(n, {4, 4}) == o) return n;
        return -1;
    }

    // The cards shown frame by frame, each run of the same card written once.
    std::vector<int> Play(int frames) {
        // Starts with the card on show before the first frame, so shown.back() is valid and a
        // pattern's opening card is not lost.
        std::vector<int> shown{ShownCard()};
        for (int i = 0; i < frames; ++i) {
            world.Step(kExactFrame);
            if (ShownCard() != shown.back()) shown.push_back(ShownCard());
        }
        return shown;
    }

    eng::World world;
    eng::MeshRenderer* renderer = nullptr;
};

// The idle card lasts 100 s, far longer than these tests run, so it does not end by itself. The
// patterns share no card, so the card on show tells which one is playing.
const std::vector<EyeHandler::EyePattern> kPatterns = {
    {"idle", 1, {{0, 100.0f}}},
    {"blink", 2, {{4, 0.125f}, {5, 0.125f}}},
    {"stare", 1, {{9, 0.125f}}},
};

TEST(EyeHandlerTest, CreationShowsTheRestingPatternsFirstCardFromARandomPointInIt) {
    EyeRoom room;
    EyeHandler& eye = room.MakeEye(kPatterns, 0.4f);
    EXPECT_EQ(eye.currentPattern()->id, "idle");
    EXPECT_EQ(eye.iterationsRemaining(), 1);
    EXPECT_FLOAT_EQ(eye.cardTimer(), 0.4f);
    EXPECT_EQ(room.ShownCard(), 0);
}

struct PassesCase {
    const char* pattern;
    int32_t times;
    std::vector<int> shown;
};

TEST(EyeHandlerTest, APatternPlaysItsPassesThenReturnsToRest) {
    const std::vector<PassesCase> cases = {
        {"blink", 1, {4, 5, 4, 5, 0}},  // iterations 2, played once: two passes
        {"blink", 2, {4, 5, 4, 5, 4, 5, 4, 5, 0}},
        {"stare", 3, {9, 0}},  // one card: three passes look like one long stare
    };
    for (const PassesCase& c : cases) {
        EyeRoom room;
        EyeHandler& eye = room.MakeEye(kPatterns);
        eye.PlayPattern(c.pattern, c.times);
        EXPECT_EQ(eye.currentPattern()->id, c.pattern);
        // The longest case has 4 passes of 2 cards; at four frames a card that is 32 frames, so 40
        // are enough to see the return to idle.
        EXPECT_EQ(room.Play(40), c.shown) << c.pattern << " x" << c.times;
        EXPECT_EQ(eye.currentPattern()->id, "idle");
        EXPECT_EQ(eye.iterationsRemaining(), 1);
    }
}

// Requests times passes must not overflow: the passes are capped at the content bound per request.
TEST(EyeHandlerTest, PassesBeyondTheContentBoundAreCapped) {
    EyeRoom room;
    std::vector<EyeHandler::EyePattern> patterns = kPatterns;
    // Twice 2000000000 is 4000000000, beyond the 2147483647 an int32_t can hold, so the cap has to
    // come before the multiplication.
    patterns.push_back({"forever", 2000000000, {{7, 0.125f}}});
    EyeHandler& eye = room.MakeEye(patterns);
    eye.PlayPattern("forever", 2);
    EXPECT_EQ(eye.iterationsRemaining(), 2 * contentlimits::kMaxEyePatternIterations);
    room.Play(8);
    EXPECT_EQ(eye.currentPattern()->id, "forever");
    EXPECT_EQ(room.ShownCard(), 7);
}

TEST(EyeHandlerTest, ACardStaysForItsDurationAndAdvancesOneCardPerFrame) {
    EyeRoom room;
    EyeHandler& eye = room.MakeEye(kPatterns);
    eye.PlayPattern("blink", 1);
    // 0.125 s per card at 1/16 s frames: the timer is compared before the frame adds to it, so the card
    // changes on the fourth frame.
    room.world.Step(kExactFrame);
    room.world.Step(kExactFrame);
    EXPECT_EQ(room.ShownCard(), 4);
    room.world.Step(kExactFrame);
    EXPECT_EQ(room.ShownCard(), 4);
    // The timer values compared are 0, 1/16, 2/16 and 3/16. The third equals the card's 0.125 s
    // but is not past it, so only the fourth moves on.
    room.world.Step(kExactFrame);
    EXPECT_EQ(room.ShownCard(), 5);
    EXPECT_EQ(eye.currentCard(), 1);
}

TEST(EyeHandlerTest, AnUnknownPatternLeavesTheEyeAsItWas) {
    EyeRoom room;
    EyeHandler& eye = room.MakeEye(kPatterns);
    eye.PlayPattern("stare", 1);
    // One frame puts the timer at 1/16; had the unknown name restarted the pattern, the timer
    // would be back at 0 below.
    room.world.Step(kExactFrame);
    eye.PlayPattern("Stare", 1);  // names are exact
    EXPECT_EQ(eye.currentPattern()->id, "stare");
    EXPECT_FLOAT_EQ(eye.cardTimer(), kExactFrame);
    EXPECT_EQ(room.ShownCard(), 9);
}

TEST(EyeHandlerTest, AnEyeWithoutARendererRemovesItself) {
    eng::World world;
    eng::GameObject* obj = world.CreateObject("Eye");
    obj->SetActive(false);
    obj->AddComponent<EyeHandler>().patterns = kPatterns;
    obj->SetActive(true);
    world.Step(kExactFrame);
    EXPECT_EQ(obj->GetComponent<EyeHandler>(), nullptr);
}

TEST(EyeHandlerTest, ASkinnedRendererIsPreferredOverAPlainOne) {
    eng::World world;
    eng::GameObject* obj = world.CreateObject("Eye");
    obj->SetActive(false);
    auto& plain = obj->AddComponent<eng::MeshRenderer>();
    auto& skinned = obj->AddComponent<eng::SkinnedMeshRenderer>();
    auto& eye = obj->AddComponent<EyeHandler>();
    eye.patterns = kPatterns;
    obj->SetActive(true);
    // Card 9 has the offset (0.25, 0.25), which cannot be confused with the untouched (0, 0) of
    // the plain renderer. The plain one was added first, so the order of adding does not decide.
    eye.PlayPattern("stare", 1);
    EXPECT_EQ(skinned.material().GetTextureOffset("_MainTex"), EyeHandler::CardOffset(9, {4, 4}));
    EXPECT_EQ(plain.material().GetTextureOffset("_MainTex"), (eng::Vec2{0, 0}));
}

}  // namespace

TEST(EyeHandlerTest, AnEyeCopiedFromATemplateFlipsItsOwnMaterial) {
    eng::World world;
    eng::GameObject* enemy = world.CreateTemplate("Enemy");
    eng::GameObject* eyeObject = world.CreateObject("Eye", enemy);
    eyeObject->AddComponent<eng::MeshRenderer>();
    auto& eye = eyeObject->AddComponent<EyeHandler>();
    eye.patterns = {{"idle", 1, {{0, 0.1f}, {5, 0.1f}}}};

    eng::GameObject* copy = world.Instantiate(*enemy);
    // Taken from the copy, so a change written to the template's material would not be seen here.
    auto* renderer = copy->transform().GetChild(0)->gameObject().GetComponent<eng::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    world.random.ForceFloat(0);
    for (int i = 0; i < 8; ++i) world.Step(0.05f);
    // Card 5 of a 4 x 4 grid sits at (0.25, 0.5); the copy's own material must show it at some point.
    bool sawCardFive = false;
    for (int i = 0; i < 8 && !sawCardFive; ++i) {
        eng::Vec2 o = renderer->material().GetTextureOffset("_MainTex");
        sawCardFive = o.x == 0.25f && o.y == 0.5f;
        world.Step(0.05f);
    }
    EXPECT_TRUE(sawCardFive);
}

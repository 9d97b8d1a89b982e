// Reading the player's hand: a rune drawn from its end casts its spell, a slanted rune casts once attuned with the
// player's drawings, and a drawing that reads as another spell is refused so that it can never cast in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/Element.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/combat/tracing/RuneAttuner.h"
#include "game/combat/tracing/TraceRecognizer.h"

namespace {

using HandPoints = std::vector<eng::Vec2>;

// Loaded once through function-local statics and shared by the tests here, so a change to the
// returned spells would reach later tests; the const reference guards the database itself. The
// EXPECT runs on each call, so a failed load marks every test that asks for content, not just the
// first.
const ContentDatabase& HandContent() {
    static ContentDatabase content;
    static const bool loaded = content.Load(ContentDatabase::DefaultFolder());
    EXPECT_TRUE(loaded);
    return content;
}

// Holds the spells of player elements in the database's order. The pointers are shared with the
// content, not copies of the spells, and this list is both the attuner's book and the
// recognizer's.
std::vector<std::shared_ptr<Spell>> PlayerSpells() {
    std::vector<std::shared_ptr<Spell>> spells;
    for (const auto& e : HandContent().spells)
        if (IsPlayerElement(e->spell->damageType)) spells.push_back(e->spell);
    return spells;
}

// A missing name fails the test but still yields an empty spell rather than null, so a caller that
// dereferences the result does not crash on the pointer.
std::shared_ptr<Spell> PlayerSpell(const std::string& name) {
    for (const auto& s : PlayerSpells())
        if (s->name == name) return s;
    ADD_FAILURE() << "no spell " << name;
    return std::make_shared<Spell>();
}

// The spell's clean path with many points, turned by `degrees` anticlockwise, a little wobble of `wobble`, and
// drawn from its end when asked.
HandPoints Hand(const Spell& spell, float degrees, float wobble = 0, bool fromEnd = false) {
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    HandPoints out;
    const std::vector<eng::Vec2>& path = spell.tracePath;
    auto place = [&](eng::Vec2 p) {
        // The path lies in a unit square, so subtracting 0.5 turns it about its centre. The wobble
        // is added before the turn and so leans with the rune. At 40 degrees the caret tip (0.5,
        // 1) becomes (0, 0.5) and lands near (-0.32, 0.38), leaning left.
        const float x = p.x - 0.5f, y = p.y - 0.5f + wobble * std::sin(7.0f * p.x);
        out.emplace_back(x * c - y * s, x * s + y * c);
    };
    // Each segment gives its start and nine points after it but not its end, which the next
    // segment places as its own start. The last corner is therefore added after the loop: three
    // corners make 21 points.
    for (size_t i = 1; i < path.size(); ++i)
        for (int k = 0; k < 10; ++k) place(path[i - 1] + (path[i] - path[i - 1]) * (static_cast<float>(k) / 10.0f));
    place(path.back());
    if (fromEnd) std::reverse(out.begin(), out.end());
    return out;
}

// The spell the recognizer casts for the drawing from the whole book, or "" for none.
std::string CastFromBook(const HandPoints& drawing, std::shared_ptr<const RuneAttunement> attunement = nullptr) {
    TraceRecognizer r;
    r.method = TraceRecognizer::Method::Strokes;
    r.attunement = std::move(attunement);
    // The first point goes to Begin and the last to Finish, so the loop hands Extend just those
    // between; otherwise an end point would be entered twice.
    r.Begin({drawing.front().x, drawing.front().y, 0}, 0.01f);
    for (size_t i = 1; i + 1 < drawing.size(); ++i) r.Extend({drawing[i].x, drawing[i].y, 0}, 0.01f);
    EXPECT_TRUE(r.Finish({drawing.back().x, drawing.back().y, 0}, false));
    const std::vector<std::shared_ptr<Spell>> book = PlayerSpells();
    // An empty optional means the comparison is still under way, while a decision with a null
    // spell means nothing matched. The loop allows one call more than there are spells, so a
    // recognizer that never decides ends in "(undecided)" instead of hanging the test.
    for (size_t step = 0; step <= book.size(); ++step)
        if (std::optional<SpellMatch> decided = r.CompareNext(book)) return decided->spell ? decided->spell->name : "";
    return "(undecided)";
}

}  // namespace

TEST(RuneAttunerTest, EveryShippedRuneCastsItsSpellFromEitherEnd) {
    for (const auto& spell : PlayerSpells()) {
        ASSERT_GE(spell->tracePath.size(), 2u) << spell->name;
        EXPECT_EQ(CastFromBook(Hand(*spell, 0)), spell->name);
        EXPECT_EQ(CastFromBook(Hand(*spell, 0, 0, true)), spell->name) << "drawn from its end";
    }
}

TEST(RuneAttunerTest, ASlantedHandCastsOnceAttunedAndForgettingUndoesIt) {
    const std::shared_ptr<Spell> splash = PlayerSpell("Splash");
    // This is the control for the whole test: if the slanted caret already cast Splash without
    // attuning, the cast expected further down would prove nothing.
    ASSERT_NE(CastFromBook(Hand(*splash, 40, 0.02f)), "Splash") << "a caret slanted this far must not read unattuned";

    RuneAttuner attuner(PlayerSpells(), RuneAttunement{});
    // The three drawings differ slightly, and none has the wobble of 0.02 used for casting, so the
    // later cast shows that the attunement carries over to a new drawing.
    const float wobbles[] = {0.0f, 0.03f, -0.03f};
    for (size_t i = 0; i < 3; ++i) {
        const RuneAttuner::Reading r = attuner.Offer("Splash", Hand(*splash, 40, wobbles[i]));
        EXPECT_TRUE(r.kept) << r.message;
        EXPECT_TRUE(r.readsAs.empty());
        EXPECT_GT(r.score, -1.0f);
        EXPECT_LE(r.score, 1.0f);
        EXPECT_EQ(r.attuned, i == 2) << "the third kept drawing attunes the rune";
        if (i < 2) {
            EXPECT_EQ(attuner.attunement().Of("Splash"), nullptr) << "nothing changes before the third";
        }
    }
    // Completing the set empties the count of kept drawings, so a fourth one would begin a new
    // set.
    EXPECT_EQ(attuner.keptCount(), 0u);
    ASSERT_NE(attuner.attunement().Of("Splash"), nullptr);
    EXPECT_EQ(attuner.attunement().Of("Splash")->size(), RuneAttunement::kDrawingsPerRune);

    // A copy taken at this moment: forgetting the rune in the attuner later leaves this one as it
    // is.
    const auto attuned = std::make_shared<const RuneAttunement>(attuner.attunement());
    EXPECT_EQ(CastFromBook(Hand(*splash, 40, 0.02f), attuned), "Splash")
        << "a new slanted drawing, not one of the three";
    for (const auto& other : PlayerSpells()) {
        if (other->name == "Splash") continue;
        EXPECT_EQ(CastFromBook(Hand(*other, 0), attuned), other->name) << "others read as before";
    }

    attuner.Forget("Splash");
    EXPECT_EQ(attuner.attunement().Of("Splash"), nullptr);
    // A fresh copy is needed here, since the earlier one still holds the Splash drawings.
    // Expecting "" is also stricter than the control at the start, which would have accepted
    // another spell.
    EXPECT_EQ(CastFromBook(Hand(*splash, 40, 0.02f), std::make_shared<const RuneAttunement>(attuner.attunement())), "")
        << "forgotten, the slant reads as nothing again";
}

TEST(RuneAttunerTest, ADrawingThatReadsAsAnotherSpellIsRefused) {
    RuneAttuner attuner(PlayerSpells(), RuneAttunement{});
    const std::shared_ptr<Spell> gale = PlayerSpell("Gale");
    const RuneAttuner::Reading r = attuner.Offer("Splash", Hand(*gale, 0));
    EXPECT_FALSE(r.kept);
    EXPECT_EQ(r.readsAs, "Gale");
    EXPECT_NE(r.message.find("Gale"), std::string::npos) << r.message;
    EXPECT_EQ(attuner.keptCount(), 0u) << "a refused drawing never becomes a template";

    // Each case has one thing wrong: the dot names a real spell but has no extent, and the Gale
    // drawing is well formed but offered for an unknown name. Both must be turned down with a
    // message for the player.
    const struct {
        const char* what;
        std::string spell;
        HandPoints drawing;
    } unread[] = {
        {"a dot", "Splash", {{0, 0}, {0, 0}, {0, 0}}},
        {"no such spell", "Nothing", Hand(*gale, 0)},
    };
    for (const auto& c : unread) {
        const RuneAttuner::Reading u = attuner.Offer(c.spell, c.drawing);
        EXPECT_FALSE(u.kept) << c.what;
        EXPECT_FALSE(u.message.empty()) << c.what;
    }
}

TEST(RuneAttunerTest, ANewAttuningReplacesTheLastAndAnotherSpellBeginsItsOwn) {
    const std::shared_ptr<Spell> splash = PlayerSpell("Splash"), gale = PlayerSpell("Gale");
    RuneAttuner attuner(PlayerSpells(), RuneAttunement{});
    // Three kept drawings at 10 degrees complete a first attuning, so that there is something for
    // the later one at 20 degrees to replace.
    for (float w : {0.0f, 0.01f, 0.02f}) ASSERT_TRUE(attuner.Offer("Splash", Hand(*splash, 10, w)).kept);
    ASSERT_TRUE(attuner.Offer("Splash", Hand(*splash, 20, 0)).kept);
    ASSERT_TRUE(attuner.Offer("Gale", Hand(*gale, 0)).kept);
    // One Splash drawing was waiting when Gale was offered. A count of 1, not 2, shows that the
    // kept drawings belong to one spell at a time.
    EXPECT_EQ(attuner.keptCount(), 1u) << "the Splash drawing short of an attuning is let go";
    // These start from nothing again. Had the first drawing at 20 degrees still counted, the one
    // with wobble 0.04 would have been the third and completed the set, and the next, with 0.05,
    // would not report attuned.
    for (float w : {0.03f, 0.04f}) ASSERT_TRUE(attuner.Offer("Splash", Hand(*splash, 20, w)).kept);
    ASSERT_TRUE(attuner.Offer("Splash", Hand(*splash, 20, 0.05f)).attuned);
    const auto latest = StrokeMatcher::Prepare(Hand(*splash, 20, 0.05f));
    ASSERT_TRUE(latest);
    ASSERT_EQ(attuner.attunement().Of("Splash")->size(), RuneAttunement::kDrawingsPerRune);
    // The newest drawing sits at the back. Its similarity of 1 to the last one offered, with the
    // size still at one set, shows that the old templates were replaced and not added to.
    EXPECT_NEAR(StrokeMatcher::Similarity(attuner.attunement().Of("Splash")->back(), *latest), 1.0f, 1e-6f)
        << "the new attuning took the place of the first";
    // Gale's single drawing was dropped in its turn when Splash was offered again, so it never
    // reached an attuning.
    EXPECT_EQ(attuner.attunement().Of("Gale"), nullptr);
}

TEST(RuneAttunerTest, AHandThatLeansInSeveralRunesIsReadUprightInAll) {
    RuneAttuner attuner(PlayerSpells(), RuneAttunement{});
    for (const char* name : {"Splash", "Gale", "Fireball"}) {
        const std::shared_ptr<Spell> spell = PlayerSpell(name);
        // Declared outside the inner loop so that the check after it sees the third reading, the
        // one that completes the rune.
        RuneAttuner::Reading last;
        for (float w : {0.0f, 0.02f, -0.02f}) {
            last = attuner.Offer(name, Hand(*spell, 40, w));
            ASSERT_TRUE(last.kept) << name << ": " << last.message;
            EXPECT_NEAR(last.slant, 40, RuneAttuner::kSlantStep) << name;
        }
        EXPECT_TRUE(last.attuned);
    }
    // The slant of the hand as a whole is drawn from the runes attuned so far. It is compared
    // within one step because the measured angle need not hit 40 exactly.
    EXPECT_NEAR(attuner.attunement().Slant(), 40, RuneAttuner::kSlantStep);
    const auto attuned = std::make_shared<const RuneAttunement>(attuner.attunement());
    const std::shared_ptr<Spell> thornbind = PlayerSpell("Thornbind");
    // Thornbind was never offered and has no drawings of its own, so once this control holds, the
    // shared slant is what must make the next cast succeed.
    ASSERT_NE(CastFromBook(Hand(*thornbind, 40, 0.01f)), "Thornbind") << "unattuned, the lean loses this rune";
    EXPECT_EQ(CastFromBook(Hand(*thornbind, 40, 0.01f), attuned), "Thornbind") << "a rune never attuned, read upright";

    // Works on a copy, so the attuner keeps its three runes. With Fireball erased, the slant falls
    // from about 40 to exactly 0, which shows that it follows the runes held now and is not a
    // value stored earlier.
    RuneAttunement two = attuner.attunement();
    two.bySpell.erase("Fireball");
    EXPECT_EQ(two.Slant(), 0.0f) << "two runes are not yet a hand";
}

// The frontend, and so this test program, is built only where SDL2 and SDL2_ttf are found.
#if RUNES_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GlowRenderer.h"
#include "engine/LineRenderer.h"
#include "engine/MeshRenderer.h"
#include "game/combat/EyeHandler.h"
#include "platform/sdl/SceneView.h"
#include "tests/platform/sdl/BattleRoom.h"

namespace {

// Takes a fresh snapshot of the room through its camera, so a change to the world shows only in a
// later call. Find returns a pointer into this vector: a test that reads the item's fields must
// keep the vector in a variable, while a temporary such as Find(Seen(room), ...) is good only for
// a null check within the same expression.
std::vector<plat::ViewItem> Seen(sdltest::BattleRoom& room) {
    return plat::SceneView::Collect(room.world, *room.parts.camera);
}

// Scans in list order and returns the first picture with this look, or null. The kind is tested as
// well, so lines and glows are passed over whatever their look holds.
const plat::ViewItem* Find(const std::vector<plat::ViewItem>& items, const std::string& look) {
    for (const plat::ViewItem& i : items)
        if (i.kind == plat::ViewItem::Kind::Picture && i.look == look) return &i;
    return nullptr;
}

// Averages the grid's points, so a picture cut into cells counts each of its corner points once.
// The grid must not be empty, or the division by its size leaves no usable number.
eng::Vec2 Centre(const plat::ViewItem& item) {
    eng::Vec2 sum{};
    for (const eng::Vec3& p : item.grid) sum = sum + eng::Vec2{p.x, p.y};
    return sum * (1.0f / static_cast<float>(item.grid.size()));
}

}  // namespace

TEST(SceneViewTest, TheRoomIsSeenFarToNearWithTheEnemyInTheMiddle) {
    sdltest::BattleRoom room;
    room.Step();
    const std::vector<plat::ViewItem> items = Seen(room);
    // Comparing neighbours is enough to prove the whole order, and equal depths are allowed.
    // Starting at 1 keeps i - 1 in range; an empty list passes here but fails at the pointer
    // checks below.
    for (size_t i = 1; i < items.size(); ++i) EXPECT_GE(items[i - 1].depth, items[i].depth) << "item " << i;
    const plat::ViewItem* body = Find(items, "body_cellar_rat");
    const plat::ViewItem* wall = Find(items, "wall_cellar_hall");
    ASSERT_TRUE(body);
    ASSERT_TRUE(wall);
    EXPECT_GT(wall->depth, body->depth);
    const eng::Vec2 c = Centre(*body);
    // The view is 540 x 960 with y growing downwards, so 270 is the middle column and 480 to 720
    // is the third quarter from the top.
    EXPECT_NEAR(c.x, 270, 20);
    EXPECT_GT(c.y, 480) << "the enemy stands below the middle of a portrait view";
    EXPECT_LT(c.y, 720);
    EXPECT_FALSE(body->mirrored) << "an enemy turned to face the player is seen from the front";
    // The floor is seen at a slant, so it is cut into cells to keep its perspective.
    const plat::ViewItem* floor = Find(items, "floor_cellar_hall");
    ASSERT_TRUE(floor);
    // A grid with n cells a side has n + 1 points each way: 4 cells a side would need 5 x 5 = 25
    // points. More than one cell proves that the floor was really cut.
    EXPECT_GT(floor->n, 1);
    EXPECT_EQ(floor->grid.size(), static_cast<size_t>((floor->n + 1) * (floor->n + 1)));
}

TEST(SceneViewTest, InterfaceRenderersHiddenRenderersAndThingsBehindTheCameraAreLeftOut) {
    sdltest::BattleRoom room;
    room.Step();
    std::vector<plat::ViewItem> items = Seen(room);
    EXPECT_FALSE(Find(items, "magic-bar")) << "the HUD's bar is laid out by its canvas, not seen by the camera";
    // Only the renderer is switched off, with its object left in place, and it is switched on
    // again so that the checks below start from the usual room.
    room.Body()->GetComponent<eng::MeshRenderer>()->SetEnabled(false);
    EXPECT_FALSE(Find(Seen(room), "body_cellar_rat"));
    room.Body()->GetComponent<eng::MeshRenderer>()->SetEnabled(true);

    eng::GameObject* behind = room.world.CreateObject("Behind");
    // Two units against the camera's forward direction, which puts the crate behind the viewer
    // wherever the room places its camera.
    behind->transform().SetPosition(room.parts.camera->transform().position() -
                                    room.parts.camera->transform().forward() * 2);
    behind->AddComponent<eng::MeshRenderer>().look = "prop_crate";
    EXPECT_FALSE(Find(Seen(room), "prop_crate"));
    // The same crate moved into view is the counter-check: its position alone kept it out, not its
    // look or a missing picture.
    behind->transform().SetPosition({0, 1, 0});
    EXPECT_TRUE(Find(Seen(room), "prop_crate"));
}

TEST(SceneViewTest, TheAnimatorsStatePosesTheBodyAndItsEyes) {
    sdltest::BattleRoom room;
    room.Step();
    eng::Animator* anim = room.Body()->GetComponent<eng::Animator>();
    ASSERT_TRUE(anim);
    // The animator is driven by hand and the room is not stepped again, so each snapshot below
    // shows exactly the state and time set here.
    anim->Play("Hit");
    anim->Advance(0.05f);
    const std::vector<plat::ViewItem> hitItems = Seen(room);
    const plat::ViewItem* hit = Find(hitItems, "body_cellar_rat");
    ASSERT_TRUE(hit);
    EXPECT_GT(hit->flash, 0.5f);

    anim->Play("Die");
    // The clip's length is read after Play, since it must be that of the state just started.
    anim->Advance(anim->GetCurrentClip()->length * 0.5f);
    std::vector<plat::ViewItem> dying = Seen(room);
    ASSERT_TRUE(Find(dying, "body_cellar_rat"));
    EXPECT_LT(Find(dying, "body_cellar_rat")->colour.a, 1.0f);
    ASSERT_TRUE(Find(dying, "eyes_cellar_rat"));
    EXPECT_LT(Find(dying, "eyes_cellar_rat")->colour.a, 1.0f) << "the eyes fade with their body";

    anim->Play("Dead");
    // A dead body has no item at all, which is stricter than an item drawn fully transparent.
    std::vector<plat::ViewItem> dead = Seen(room);
    EXPECT_FALSE(Find(dead, "body_cellar_rat"));
    EXPECT_FALSE(Find(dead, "eyes_cellar_rat"));
}

TEST(SceneViewTest, AnEyeShowsTheFlipbookCellItsMaterialPointsAt) {
    sdltest::BattleRoom room;
    room.Step();
    std::vector<EyeHandler*> eyes;
    room.world.FindAll<EyeHandler>(eyes);
    ASSERT_FALSE(eyes.empty());
    // Cell 6 of the 4 x 4 grid: third column of the second row from the top.
    eng::Material& m = eyes.front()->gameObject().GetComponent<eng::MeshRenderer>()->material();
    m.SetTextureOffset("_MainTex", EyeHandler::CardOffset(6, {4, 4}));
    const std::vector<plat::ViewItem> items = Seen(room);
    const plat::ViewItem* eye = Find(items, "eyes_cellar_rat");
    ASSERT_TRUE(eye);
    // Cells count from 0, so 6 is column 2 and row 1. The column spans 2/4 to 3/4 across; the row
    // spans 1/4 to 2/4 from the top, which is 0.5 to 0.75 when v is measured from the bottom.
    EXPECT_NEAR(eye->uv[0], 0.5f, 1e-5f);
    EXPECT_NEAR(eye->uv[1], 0.5f, 1e-5f);
    EXPECT_NEAR(eye->uv[2], 0.75f, 1e-5f);
    EXPECT_NEAR(eye->uv[3], 0.75f, 1e-5f);
}

TEST(SceneViewTest, TraceLinesAreSeenInTheirColours) {
    sdltest::BattleRoom room;
    room.Step();
    eng::Camera& cam = *room.parts.camera;
    eng::LineRenderer* line = room.parts.player->traceDisplay.finishedLine.get();
    ASSERT_TRUE(line);
    // Just beyond the near plane, the ends are neither cut off nor behind anything in the room,
    // which the last check of this test relies on.
    const float d = cam.nearClipPlane + 0.1f;
    // Height 480 is half of 960, so it reads the same from the bottom, as given here, and from the
    // top, as the item reports it.
    line->SetPositions({cam.ScreenToWorldPoint({100, 480, d}), cam.ScreenToWorldPoint({440, 480, d})});
    line->material = *room.parts.player->traceDisplay.elementColours[2];  // Water
    const std::vector<plat::ViewItem> hidden = Seen(room);
    // The line already has its points and colour, so being disabled is the only reason left for it
    // to be missing.
    EXPECT_EQ(std::count_if(hidden.begin(), hidden.end(),
                            [](const plat::ViewItem& i) { return i.kind == plat::ViewItem::Kind::Line; }),
              0)
        << "a hidden line is not drawn";
    line->SetEnabled(true);
    const std::vector<plat::ViewItem> items = Seen(room);
    auto it = std::find_if(items.begin(), items.end(),
                           [](const plat::ViewItem& i) { return i.kind == plat::ViewItem::Kind::Line; });
    ASSERT_NE(it, items.end());
    ASSERT_EQ(it->points.size(), 2u);
    EXPECT_NEAR(it->points[0].x, 100, 0.5f);
    EXPECT_NEAR(it->points[0].y, 480, 0.5f);
    EXPECT_EQ(it->colour, room.parts.player->traceDisplay.elementColours[2]->color());
    EXPECT_GT(it->widths[0], 2.0f);
    // Compares addresses: the list runs from far to near, so the last item is the one drawn over
    // the others.
    EXPECT_EQ(&items.back(), &*it) << "the trace lies in front of everything in the room";
}

TEST(SceneViewTest, AGlowHintIsSeenAtItsObjectInItsColourOrItsParticlesColour) {
    sdltest::BattleRoom room;
    room.Step();
    eng::Camera& cam = *room.parts.camera;
    // The focal length in pixels turns a world size into a screen size: radius times focal,
    // divided by depth.
    const float focal = plat::SceneView::FocalLength(cam, room.world.input.screenHeight);
    const eng::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    struct Case {
        const char* what;
        float depth;
        bool withParticles, enabled;
        bool seen;
        eng::Color colour;
        float radius;  // pixels
    };
    // At depth 400 the formula would give 0.07 / 400 = 0.000175 of the focal length, but the case
    // expects 3 pixels, the least size a glow shrinks to. Unseen cases carry a radius of 0 that is
    // not compared.
    const Case cases[] = {
        {"its own colour, sized by its distance", 3, false, true, true, red, 0.07f * focal / 3},
        {"its particles' start colour", 3, true, true, true, green, 0.07f * focal / 3},
        {"far away it stays a point", 400, false, true, true, red, 3},
        {"disabled", 3, false, false, false, red, 0},
        {"nearer than the near plane", cam.nearClipPlane * 0.5f, false, true, false, red, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject* o = room.world.CreateObject("Glowing");
        // Screen points are bottom-left based: y 600 is 360 pixels from the top.
        o->transform().SetPosition(cam.ScreenToWorldPoint({200, 600, c.depth}));
        auto& glow = o->AddComponent<eng::GlowRenderer>();
        glow.color = red;
        glow.radius = 0.07f;
        glow.SetEnabled(c.enabled);
        if (c.withParticles) {
            auto& ps = room.world.CreateObject("Trail", o)->AddComponent<eng::ParticleSystem>();
            ps.startColor = green;
            glow.colorFrom = &ps;
        }
        const std::vector<plat::ViewItem> items = Seen(room);
        auto it = std::find_if(items.begin(), items.end(),
                               [](const plat::ViewItem& i) { return i.kind == plat::ViewItem::Kind::Glow; });
        // This has to be an assertion that stops the test: the block below reads through the
        // iterator, which may be the list's end.
        ASSERT_EQ(it != items.end(), c.seen);
        if (c.seen) {
            EXPECT_EQ(it->colour, c.colour);
            EXPECT_NEAR(it->centre.x, 200, 0.5f);
            EXPECT_NEAR(it->centre.y, 360, 0.5f);
            EXPECT_NEAR(it->radius, c.radius, 1e-3f);
            EXPECT_NEAR(it->depth, c.depth, 1e-3f);
        }
        // Each case needs its glow gone before the next one, because the search above takes the
        // first glow it finds.
        room.world.DestroyImmediate(o);
    }
}

TEST(SceneViewTest, CameraShakeStaysWithinItsAmplitude) {
    EXPECT_EQ(plat::SceneView::Shake(0, 1.3f, 960), (eng::Vec2{0, 0}));
    float biggest = 0;
    // 200 samples, 0.013 apart, cover times from 0 to about 2.59. The limit holds for x and y
    // separately, not for the length of the offset, and the lower bound of 2 pixels would catch a
    // shake that never moves.
    for (int i = 0; i < 200; ++i) {
        const eng::Vec2 s = plat::SceneView::Shake(0.5f, static_cast<float>(i) * 0.013f, 960);
        biggest = std::max({biggest, std::fabs(s.x), std::fabs(s.y)});
    }
    EXPECT_GT(biggest, 2.0f);
    EXPECT_LE(biggest, 7.0f + 1e-4f);
}

namespace {

// The body's height on screen, from the lowest to the highest point of its picture.
float ScreenHeight(const plat::ViewItem& item) {
    // The limits start inside out so that the first point replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (const eng::Vec3& p : item.grid) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    return hi - lo;
}

}  // namespace

// A blow reads when it is announced: the body shrinks back before its attack lands, looms past its idle size at
// the blow, and is knocked back (smaller, not larger) by a hit; while dying it scatters, and once dead is gone.
TEST(SceneViewTest, AnAttackWindsUpBeforeItsBlowAndAHitKnocksTheBodyBack) {
    sdltest::BattleRoom room;
    room.Step();
    eng::Animator* anim = room.Body()->GetComponent<eng::Animator>();
    ASSERT_TRUE(anim);
    // Measures the body at a share of a state's clip, 0 being its start and 1 its end. Several
    // calls in a row name the same state, so they count on Play starting it over.
    auto bodyHeightAt = [&](const char* state, float share) {
        anim->Play(state);
        anim->Advance(anim->GetCurrentClip()->length * share);
        const std::vector<plat::ViewItem> items = Seen(room);
        const plat::ViewItem* body = Find(items, "body_cellar_rat");
        const plat::ViewItem* floor = Find(items, "floor_cellar_hall");
        // However far a pose throws the body back, it is drawn over the floor it stands on.
        EXPECT_TRUE(body && floor) << state << " at " << share << ": the body and the floor are both in view";
        if (body && floor) {
            EXPECT_LT(body->depth, floor->depth) << state << " at " << share;
        }
        // The -1 for a missing body would satisfy the "smaller than" checks below, so the failure
        // is reported by the expectation above.
        return body ? ScreenHeight(*body) : -1.0f;
    };
    const float idle = bodyHeightAt("Idle", 0);
    ASSERT_GT(idle, 0);
    anim->Play("Attack");
    const eng::AnimationClip* attack = anim->GetCurrentClip();
    ASSERT_TRUE(attack && !attack->events.empty());
    // The clip's first event marks the blow, taken as a share of the length. An event at 0.6 in a
    // clip of 1.5 gives 0.4, so the body is measured at 0.36 before the blow and at 0.55 after it.
    const float blow = attack->events.front().time / attack->length;
    EXPECT_LT(bodyHeightAt("Attack", blow * 0.9f), idle * 0.9f) << "drawn back just before the blow";
    EXPECT_GT(bodyHeightAt("Attack", blow + (1 - blow) * 0.25f), idle * 1.15f) << "looming at the blow";
    EXPECT_NEAR(bodyHeightAt("Attack", 1.0f), idle, idle * 0.05f) << "settled when the attack ends";
    EXPECT_LT(bodyHeightAt("Hit", 0.05f), idle * 0.95f) << "knocked back by the hit";
    EXPECT_NEAR(bodyHeightAt("Hit", 1.0f), idle, idle * 0.05f);

    // Breathing stays small: a slow 2 % either way.
    float least = 1e9f, most = 0;
    for (float share : {0.0f, 0.25f, 0.5f, 0.75f}) {
        const float h = bodyHeightAt("Idle", share);
        least = std::min(least, h);
        most = std::max(most, h);
    }
    // Two percent either way is a spread of about 4 %, between these bounds: the lower one fails a
    // body that stands still, the upper one a body that heaves.
    EXPECT_GT(most - least, idle * 0.01f);
    EXPECT_LT(most - least, idle * 0.08f);

    anim->Play("Die");
    anim->Advance(anim->GetCurrentClip()->length * 0.3f);
    const std::vector<plat::ViewItem> early = Seen(room);
    // Without another Play this adds to the time already passed, so the second snapshot is at 0.3
    // + 0.4 = 0.7 of the clip.
    anim->Advance(anim->GetCurrentClip()->length * 0.4f);
    const std::vector<plat::ViewItem> late = Seen(room);
    ASSERT_TRUE(Find(early, "body_cellar_rat") && Find(late, "body_cellar_rat"));
    EXPECT_GT(Find(late, "body_cellar_rat")->dissolve, Find(early, "body_cellar_rat")->dissolve);
    EXPECT_GT(Find(early, "body_cellar_rat")->dissolve, 0.0f);
    ASSERT_TRUE(Find(late, "eyes_cellar_rat"));
    // The eyes have to be present with a dissolve of exactly zero; their part in dying is the
    // fading alpha tested earlier.
    EXPECT_EQ(Find(late, "eyes_cellar_rat")->dissolve, 0.0f) << "only the body scatters";
}

#endif  // RUNES_HAVE_SDL

/*
 * Covers how objects combine into a hierarchy: world placement derived from parents, what
 * reparenting preserves, and which components a search finds. The tests set local values or
 * activity on a small tree and read back the combined result. Hook order is observed through a
 * HookRecorder writing into a Journal that is declared before the World, so the journal is still
 * there when the world is torn down.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/engine/HookRecorder.h"

namespace {

using enginetest::HookRecorder;
using enginetest::Journal;
using enginetest::Take;
using ::testing::ElementsAre;

// Compares each axis within an absolute tolerance, because rotating and dividing by scale leave
// small float errors.
void ExpectNear(eng::Vec3 want, eng::Vec3 got, float eps = 1e-4f) {
    EXPECT_NEAR(want.x, got.x, eps);
    EXPECT_NEAR(want.y, got.y, eps);
    EXPECT_NEAR(want.z, got.z, eps);
}

class Tag : public eng::ComponentBase<Tag> {
public:
    int value = 0;
};

TEST(Transform, ComposesParentPlacementRotationAndScale) {
    eng::World world;
    eng::GameObject* parent = world.CreateObject("parent");
    eng::GameObject* child = world.CreateObject("child", parent);
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localRotation = eng::Quat::AngleAxis(90, eng::Vec3::Up());  // +z turns to +x
    parent->transform().localScale = {2, 2, 2};
    child->transform().localPosition = {0, 0, 1};
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by (10, 0,
    // 0), giving (12, 0, 0). Another order of these steps would give another point.
    ExpectNear({12, 0, 0}, child->transform().position());
    ExpectNear({1, 0, 0}, child->transform().forward());
    ExpectNear({2, 2, 2}, child->transform().lossyScale());
    ExpectNear({0, 0, 1}, parent->transform().InverseTransformPoint(child->transform().position()));

    child->transform().SetPosition({10, 4, 0});
    // The way back: (10, 4, 0) less the parent's position is (0, 4, 0), the turn about the up axis
    // leaves it alone, and the scale of 2 halves it.
    ExpectNear({0, 2, 0}, child->transform().localPosition);
    ExpectNear({10, 4, 0}, child->transform().position());
}

TEST(Transform, SetParentKeepsTheWorldPlacementOrTheLocalValues) {
    eng::World world;
    eng::GameObject* parent = world.CreateObject("parent");
    parent->transform().localPosition = {5, 0, 0};
    parent->transform().localScale = {2, 1, 1};
    eng::GameObject* a = world.CreateObject("a");
    a->transform().localPosition = {1, 1, 1};
    a->transform().SetParent(&parent->transform());
    ExpectNear({1, 1, 1}, a->transform().position());
    // Keeping the world placement rewrites the local values: x becomes (1 - 5) / 2 = -2, and the x
    // scale becomes 1 / 2.
    ExpectNear({-2, 1, 1}, a->transform().localPosition);
    ExpectNear({0.5f, 1, 1}, a->transform().localScale);

    eng::GameObject* b = world.CreateObject("b");
    b->transform().localPosition = {1, 1, 1};
    b->transform().SetParent(&parent->transform(), false);
    ExpectNear({1, 1, 1}, b->transform().localPosition);
    // With the local values kept instead, the world x becomes 5 + 2 * 1 = 7.
    ExpectNear({7, 1, 1}, b->transform().position());
    EXPECT_EQ(2, parent->transform().childCount());

    b->transform().SetParent(nullptr);
    ExpectNear({7, 1, 1}, b->transform().position());
    EXPECT_EQ(1, parent->transform().childCount());
}

TEST(Transform, ReparentingUnderAnInactiveObjectDisablesAndBackEnables) {
    Journal log;
    eng::World world;
    eng::GameObject* hidden = world.CreateObject("hidden");
    hidden->SetActive(false);
    eng::GameObject* o = world.CreateObject("o");
    o->AddComponent<HookRecorder>(&log, "o");
    // Discards the entries made while adding the component, so the final check sees those of the
    // reparenting alone.
    Take(log);
    o->transform().SetParent(&hidden->transform());
    EXPECT_FALSE(o->activeInHierarchy());
    // The object's own flag is untouched; it is the inactive parent that makes it inactive in the
    // hierarchy.
    EXPECT_TRUE(o->activeSelf());
    o->transform().SetParent(nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_THAT(Take(log), ElementsAre("o.OnDisable", "o.OnEnable"));
}

TEST(GameObject, ComponentSearchesHonourActivityAndPendingRemoval) {
    eng::World world;
    eng::GameObject* root = world.CreateObject("root");
    eng::GameObject* off = world.CreateObject("off", root);
    eng::GameObject* on = world.CreateObject("on", root);
    eng::GameObject* leaf = world.CreateObject("leaf", on);
    off->AddComponent<Tag>().value = 1;
    on->AddComponent<Tag>().value = 2;
    leaf->AddComponent<Tag>().value = 3;
    off->SetActive(false);

    // The object named off comes first among the children but is inactive, so the default search
    // passes it by and finds 2; passing true lets it answer with 1.
    EXPECT_EQ(2, root->GetComponentInChildren<Tag>()->value);
    EXPECT_EQ(1, root->GetComponentInChildren<Tag>(true)->value);
    std::vector<Tag*> all;
    root->GetComponentsInChildren<Tag>(all);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(3, all[1]->value);
    all.clear();
    root->GetComponentsInChildren<Tag>(all, true);
    EXPECT_EQ(3u, all.size());
    EXPECT_EQ(3, leaf->GetComponentInParent<Tag>()->value) << "the object itself is searched first";
    EXPECT_EQ(3, world.CreateObject("bare", leaf)->GetComponentInParent<Tag>()->value);
    // The upward search does not look at children, and root has neither a Tag nor a parent.
    EXPECT_EQ(nullptr, root->GetComponentInParent<Tag>());

    // No step follows, so the search must skip the marked component at once and go on to leaf's 3.
    world.Destroy(on->GetComponent<Tag>());
    EXPECT_EQ(3, root->GetComponentInChildren<Tag>()->value) << "a component marked for removal is skipped";
}

}  // namespace

/*
 * Checks that the static Instance() lookup finds components living in an eng::World, returns null
 * instead of making one, and lets go of an earlier find once that component, its scene or its
 * whole world is gone. AddShared puts a labelled manager into a world, and the tests tell by
 * address or label which one was found. The lookups take no world argument, so they depend on
 * whichever world exists at that moment.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/runtime/Singleton.h"

namespace {

class SharedManager : public Singleton<SharedManager> {
public:
    std::string label;
};
class OldSceneManager : public Singleton<OldSceneManager> {};

SharedManager& AddShared(eng::World& world, const std::string& label, bool active = true) {
    eng::GameObject* obj = world.CreateObject(label);
    // Set before the component is added, so an inactive manager never sits on an active object.
    obj->SetActive(active);
    SharedManager& m = obj->AddComponent<SharedManager>();
    m.label = label;
    return m;
}

TEST(SingletonTest, FindsTheFirstActiveInstanceAndNeverCreatesOne) {
    eng::World world;
    EXPECT_EQ(nullptr, SharedManager::Instance());
    EXPECT_FALSE(SharedManager::Exists());
    EXPECT_EQ(0u, world.ObjectCount());

    AddShared(world, "inactive", false);
    EXPECT_FALSE(SharedManager::Exists()) << "an inactive object is not found";

    SharedManager& first = AddShared(world, "first");
    AddShared(world, "second");
    EXPECT_EQ(&first, SharedManager::Instance());
    EXPECT_EQ(3u, world.ObjectCount());
}

TEST(SingletonTest, ARemovedInstanceIsNeverReturned) {
    eng::World world;
    SharedManager& first = AddShared(world, "first");
    AddShared(world, "second");
    // This lookup also lets the singleton remember first; without it the checks after Destroy
    // would prove little.
    ASSERT_EQ(&first, SharedManager::Instance());

    world.Destroy(&first.gameObject());
    world.Step(0.1f);
    SharedManager* now = SharedManager::Instance();
    ASSERT_NE(nullptr, now);
    EXPECT_EQ("second", now->label);

    world.Destroy(&now->gameObject());
    world.Step(0.1f);
    EXPECT_FALSE(SharedManager::Exists());
}

TEST(SingletonTest, AfterASceneLoadOnlyTheNewScenesManagersAreFound) {
    eng::World world;
    world.RegisterScene("Old", [](eng::World& w) {
        AddShared(w, "old shared");
        w.CreateObject("old only")->AddComponent<OldSceneManager>();
    });
    world.RegisterScene("New", [](eng::World& w) { AddShared(w, "new shared"); });
    world.LoadSceneNow("Old");
    ASSERT_TRUE(OldSceneManager::Exists());
    ASSERT_EQ("old shared", SharedManager::Instance()->label);

    world.LoadScene("New");
    // The switch asked for by LoadScene is checked after a frame, while the result of LoadSceneNow
    // above is read at once.
    world.Step(0.1f);
    EXPECT_FALSE(OldSceneManager::Exists());
    ASSERT_TRUE(SharedManager::Exists());
    EXPECT_EQ("new shared", SharedManager::Instance()->label);
}

TEST(SingletonTest, ACacheFromAnEarlierWorldIsNotTrusted) {
    // A new world may be built at the address of the old one; its objects must be searched afresh.
    std::optional<eng::World> world;
    world.emplace();
    AddShared(*world, "old world");
    ASSERT_TRUE(SharedManager::Exists());
    world.reset();
    EXPECT_FALSE(SharedManager::Exists());

    // An optional keeps its value in its own storage, so this world takes the address of the old
    // one and a comparison of world pointers could not tell them apart.
    world.emplace();
    EXPECT_FALSE(SharedManager::Exists());
    AddShared(*world, "new world");
    ASSERT_TRUE(SharedManager::Exists());
    EXPECT_EQ("new world", SharedManager::Instance()->label);
}

}  // namespace

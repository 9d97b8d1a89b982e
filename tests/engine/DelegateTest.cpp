/*
 * Exercises delegates that fix the method at compile time and take the object at run time: what
 * makes two of them equal, and what a call does once its target is gone. The listeners are
 * components, so the tests end their lives through the World, either by destroying the object and
 * stepping or by destroying the whole world. A plain object and free functions go through the same
 * Bind without a World.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Delegate.h"
#include "engine/World.h"

namespace {

class Listener : public eng::ComponentBase<Listener> {
public:
    int calls = 0;
    int last = 0;
    void OnValue(int v) {
        ++calls;
        last = v;
    }
    // Has the same signature as OnValue, so two bindings to one object can differ in the method
    // alone.
    void OnOther(int v) { last = -v; }
    int Twice(int v) { return 2 * v; }
};

struct Plain {
    int sum = 0;
    void Add(int v) { sum += v; }
};

int g_freeCalls = 0;
void FreeHandler(int) { ++g_freeCalls; }
void OtherFreeHandler(int) {}

using IntMessage = eng::Delegate<void(int)>;

TEST(Delegate, EqualityIsObjectAndMethod) {
    eng::World world;
    auto& a = world.CreateObject("a")->AddComponent<Listener>();
    auto& b = world.CreateObject("b")->AddComponent<Listener>();
    IntMessage aValue = IntMessage::Bind<&Listener::OnValue>(&a);
    EXPECT_TRUE(aValue == IntMessage::Bind<&Listener::OnValue>(&a));
    EXPECT_FALSE(aValue == IntMessage::Bind<&Listener::OnValue>(&b));
    EXPECT_FALSE(aValue == IntMessage::Bind<&Listener::OnOther>(&a));
    EXPECT_TRUE(IntMessage::Bind<&FreeHandler>() == IntMessage::Bind<&FreeHandler>());
    EXPECT_FALSE(IntMessage::Bind<&FreeHandler>() == IntMessage::Bind<&OtherFreeHandler>());
    EXPECT_FALSE(IntMessage() == aValue);
    EXPECT_FALSE(IntMessage().IsBound());
}

TEST(Delegate, CallsWhileTheComponentLivesAndSkipsItAfterwards) {
    eng::World world;
    eng::GameObject* o = world.CreateObject("o");
    auto& l = o->AddComponent<Listener>();
    IntMessage m = IntMessage::Bind<&Listener::OnValue>(&l);
    auto twice = eng::Delegate<int(int)>::Bind<&Listener::Twice>(&l);
    m(7);
    EXPECT_EQ(1, l.calls);
    EXPECT_EQ(7, l.last);
    EXPECT_EQ(8, twice(4));
    world.Destroy(o);
    // Liveness is checked after a full step following Destroy; the state between the two calls is
    // left untested.
    world.Step(0.1f);
    EXPECT_FALSE(m.IsAlive());
    // Bound means a target was given once, alive means it can still be called, so a dead delegate
    // stays bound.
    EXPECT_TRUE(m.IsBound());
    m(9);  // must not touch the removed component
    EXPECT_EQ(0, twice(4)) << "a dead delegate answers the default value";
}

TEST(Delegate, PlainObjectsAndFreeFunctionsStayAliveButWorldBoundOnesDieWithTheWorld) {
    Plain p;
    auto add = IntMessage::Bind<&Plain::Add>(&p);
    add(2);
    add(3);
    EXPECT_EQ(5, p.sum);
    // The counter is global and outlives a test run, so it is zeroed before counting.
    g_freeCalls = 0;
    IntMessage::Bind<&FreeHandler>()(1);
    EXPECT_EQ(1, g_freeCalls);

    auto world = std::make_unique<eng::World>();
    auto& l = world->CreateObject("o")->AddComponent<Listener>();
    IntMessage m = IntMessage::Bind<&Listener::OnValue>(&l);
    EXPECT_TRUE(m.IsAlive());
    // The reference l dangles from here on; m may still be asked and called.
    world.reset();
    EXPECT_FALSE(m.IsAlive());
    m(1);
}

}  // namespace

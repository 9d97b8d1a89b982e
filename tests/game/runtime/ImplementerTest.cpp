/*
 * Checks a lookup that finds a live component by an interface it implements, whatever its class.
 * Two component classes sharing only that interface are placed in worlds, and the lookup is
 * repeated as objects are deactivated, destroyed or lost with their world. An answer is kept
 * between calls, so the tests cover both when it must persist and when it must be dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/runtime/Implementer.h"

namespace {

// An interface a lower room might own, answered by two unrelated component classes.
class Greeter {
public:
    virtual ~Greeter() = default;
    virtual std::string Greeting() const = 0;
};

class NamedGreeter : public eng::ComponentBase<NamedGreeter>, public Greeter {
public:
    std::string name;
    std::string Greeting() const override { return name; }
};

class OtherGreeter : public eng::ComponentBase<OtherGreeter>, public Greeter {
public:
    std::string Greeting() const override { return "other"; }
};

// Asks afresh on each call and holds nothing itself, so any answer that persists between calls is
// kept by Implementer.
std::string Answer() {
    const Greeter* g = Implementer<Greeter>::Find();
    return g ? g->Greeting() : "none";
}

eng::GameObject* AddNamed(eng::World& world, const std::string& name, bool active = true) {
    eng::GameObject* obj = world.CreateObject(name);
    // Set before the component is added, so an inactive greeter has never been active.
    obj->SetActive(active);
    obj->AddComponent<NamedGreeter>().name = name;
    return obj;
}

TEST(ImplementerTest, TheFirstActiveAnswererIsFoundAndKeptWhileItLives) {
    eng::World world;
    EXPECT_EQ(Answer(), "none");
    world.CreateTemplate("template")->AddComponent<OtherGreeter>();
    AddNamed(world, "asleep", false);
    EXPECT_EQ(Answer(), "none") << "templates and inactive objects do not answer";

    eng::GameObject* first = AddNamed(world, "first");
    world.CreateObject("second")->AddComponent<OtherGreeter>();
    EXPECT_EQ(Answer(), "first");
    first->SetActive(false);
    EXPECT_EQ(Answer(), "first") << "kept, as a singleton's instance is, rather than searched for every frame";

    world.Destroy(first);
    // Destroy needs a frame to take effect; the step completes the removal before the next lookup.
    world.Step(0.1f);
    EXPECT_EQ(Answer(), "other") << "once it is gone the next one answers, of whatever class";
}

TEST(ImplementerTest, EachWorldGetsItsOwnAnswer) {
    std::string inA, inB, again;
    {
        eng::World a;
        AddNamed(a, "in a");
        inA = Answer();
        {
            // World a and its greeter are still alive here, so the answer kept for a must not be
            // given for b.
            eng::World b;
            AddNamed(b, "in b");
            inB = Answer();
        }
    }
    // Made after both worlds are gone and left empty, so anything but "none" would come from a
    // dead component.
    eng::World c;
    again = Answer();
    EXPECT_EQ(inA, "in a");
    EXPECT_EQ(inB, "in b");
    EXPECT_EQ(again, "none") << "an answer from a world that has gone is never given";
}

}  // namespace

/*
 * Checks that handles to objects and components read as null once their target is removed,
 * whatever later takes its slot or its world's address. The removal tests take handles from raw
 * pointers, remove the target in different ways and then ask the handles alone, because the raw
 * pointers dangle by then. Which handle types convert into which is settled at compile time by the
 * static_asserts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <type_traits>

#include "engine/Ref.h"
#include "engine/World.h"

namespace {

class Base : public eng::ComponentBase<Base> {};
// The second argument names the parent component class, which makes a Derived usable as a Base.
class Derived : public eng::ComponentBase<Derived, Base> {};
class Unrelated : public eng::ComponentBase<Unrelated> {};

// A handle converts the way its pointer does: to a base, never down or sideways.
static_assert(std::is_constructible_v<eng::Ref<Base>, eng::Ref<Derived>>);
static_assert(std::is_convertible_v<eng::Ref<Derived>, eng::Ref<Base>>);
static_assert(std::is_constructible_v<eng::Ref<const Base>, eng::Ref<Derived>>);
static_assert(!std::is_constructible_v<eng::Ref<Derived>, eng::Ref<Base>>);
static_assert(!std::is_constructible_v<eng::Ref<Unrelated>, eng::Ref<Derived>>);
// Const can be added by a conversion, as above, but not taken away.
static_assert(!std::is_constructible_v<eng::Ref<Base>, eng::Ref<const Base>>);
static_assert(!std::is_constructible_v<eng::Ref<Derived>, eng::ObjRef>);

TEST(Ref, ReadsAbsentOnceRemovedEvenWhenTheSlotIsReused) {
    eng::World world;
    eng::GameObject* a = world.CreateObject("a");
    eng::Ref<Base> comp = &a->AddComponent<Base>();
    eng::ObjRef objA = a;
    world.Destroy(a);
    EXPECT_TRUE(objA) << "removal waits for the end of the frame";
    world.Step(0.1f);
    EXPECT_FALSE(objA);
    EXPECT_FALSE(comp);
    EXPECT_EQ(nullptr, objA.get());
    EXPECT_EQ(nullptr, comp.operator->());

    // The next object takes the freed slot; the old handles must not see it.
    eng::GameObject* b = world.CreateObject("b");
    eng::Ref<Base> compB = &b->AddComponent<Base>();
    EXPECT_EQ(objA.get(), nullptr);
    EXPECT_EQ(comp.get(), nullptr);
    EXPECT_EQ(b, eng::ObjRef(b).get());
    EXPECT_TRUE(compB);
}

TEST(Ref, ImmediateRemovalAndComponentRemovalBothClearHandles) {
    eng::World world;
    eng::GameObject* a = world.CreateObject("a");
    eng::GameObject* child = world.CreateObject("child", a);
    // Only the child is watched, so this shows that removing a parent at once takes its subtree
    // along, with no Step in between.
    eng::ObjRef childRef = child;
    world.DestroyImmediate(a);
    EXPECT_FALSE(childRef);

    eng::GameObject* b = world.CreateObject("b");
    eng::Ref<Base> comp = &b->AddComponent<Base>();
    // Passing a component removes just that component; its object b must still be there after the
    // step.
    world.Destroy(comp.get());
    world.Step(0.1f);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(eng::ObjRef(b));
}

TEST(Ref, ConvertsToABaseAndComparesByTarget) {
    eng::World world;
    eng::GameObject* o = world.CreateObject("o");
    Derived& d = o->AddComponent<Derived>();
    eng::Ref<Derived> derived = &d;
    eng::Ref<Base> base = derived;
    EXPECT_EQ(static_cast<Base*>(&d), base.get());
    EXPECT_TRUE(eng::Ref<Base>(&d) == base);
    EXPECT_FALSE(eng::Ref<Base>() == base);
    eng::Ref<Base> empty = nullptr;
    EXPECT_FALSE(empty);
    base.Reset();
    EXPECT_FALSE(base);
    EXPECT_TRUE(eng::ObjRef(o) == eng::ObjRef(o));
}

TEST(Ref, ReadsAbsentAfterItsWorldIsGoneEvenIfANewWorldTakesTheAddress) {
    // An optional stores its value inside itself, so emplacing again builds the second world at
    // the same address, which two heap allocations would not guarantee.
    std::optional<eng::World> world;
    world.emplace();
    eng::GameObject* old = world->CreateObject("old");
    eng::ObjRef objRef = old;
    eng::Ref<Base> compRef = &old->AddComponent<Base>();
    world.reset();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);

    // A world made in the same place hands out the same first slot and generation.
    world.emplace();
    // The new object and component fill the places the old ones had. World address, slot and
    // generation all match now, so the handles must rely on something that differs from world to
    // world.
    eng::GameObject* fresh = world->CreateObject("fresh");
    fresh->AddComponent<Base>();
    EXPECT_EQ(nullptr, objRef.get());
    EXPECT_EQ(nullptr, compRef.get());
}

}  // namespace

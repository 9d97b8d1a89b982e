/*
 * Pins down what the world promises about hook order, deferred removal, copying, scene loads,
 * lookups and its own lifetime. Most tests build objects, attach recorders that write into a
 * shared journal, advance frames with Step and compare the journal with an exact sequence. Take
 * empties the journal as it reads, so each comparison covers just what happened since the previous
 * one. References that turn false when their target goes are used to ask about objects after
 * removal, when a plain pointer would dangle.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "tests/engine/HookRecorder.h"

namespace {

using enginetest::HookRecorder;
using enginetest::Journal;
using enginetest::Take;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Holds a pointer to another object of its own tree and a component of it; OnInstantiated repoints both.
class Linker : public eng::ComponentBase<Linker> {
public:
    eng::GameObject* target = nullptr;
    HookRecorder* recorder = nullptr;
    eng::GameObject* outside = nullptr;  // not part of the copied tree: must stay as it is
    // Optional and shared: a copied component keeps this pointer, so copies made from one template
    // append to the same vector.
    std::vector<int>* callOrder = nullptr;
    int id = 0;
    void OnInstantiated(const eng::InstantiateMap& map) override {
        // Mapping gives the copy for something inside the copied tree and hands anything else back
        // unchanged. The copy-order test leaves these pointers null, so null must pass through as
        // well.
        target = map.Map(target);
        recorder = map.MapAs(recorder);
        outside = map.Map(outside);
        if (callOrder) callOrder->push_back(id);
    }
};

class Marker : public eng::ComponentBase<Marker> {};
// Is a Marker by inheritance but a class of its own, which separates the exact match of FindFirst
// from FindAll, where derived classes count.
class DerivedMarker : public eng::ComponentBase<DerivedMarker, Marker> {};

class WorldTest : public ::testing::Test {
protected:
    Journal log;  // before the world: its teardown still writes here
    eng::World world;
    // Journal and tag go in through the constructor because AddComponent on an active object runs
    // Awake and OnEnable before it returns. Setting them afterwards would be too late for those
    // two entries.
    HookRecorder& Record(eng::GameObject* obj, const std::string& tag) {
        return obj->AddComponent<HookRecorder>(&log, tag);
    }
};

TEST_F(WorldTest, ActiveObjectRunsAwakeAndOnEnableAtOnceThenStartBeforeFirstUpdate) {
    eng::GameObject* obj = world.CreateObject("o");
    Record(obj, "a");
    EXPECT_THAT(Take(log), ElementsAre("a.Awake", "a.OnEnable"));
    // Attaching ran no Start; the first frame does that, ahead of the component's first Update.
    // The second Step shows that Start is not repeated.
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("a.Start", "a.Update"));
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("a.Update"));
}

TEST_F(WorldTest, InactiveObjectDefersAwakeUntilActivated) {
    struct Case {
        const char* what;
        bool inactiveParent;
    };
    for (const Case& c : {Case{"inactive itself", false}, Case{"under an inactive parent", true}}) {
        SCOPED_TRACE(c.what);
        eng::GameObject* parent = world.CreateObject("parent");
        eng::GameObject* obj = world.CreateObject("o", parent);
        // In the second case the recorder's own object stays switched on and just its parent is
        // toggled, so the hooks must follow the state of the whole parent chain.
        eng::GameObject* toggle = c.inactiveParent ? parent : obj;
        toggle->SetActive(false);
        Record(obj, "a");
        world.Step(0.1f);
        world.Step(0.1f);
        EXPECT_THAT(Take(log), IsEmpty());
        toggle->SetActive(true);
        EXPECT_THAT(Take(log), ElementsAre("a.Awake", "a.OnEnable"));
        world.Step(0.1f);
        EXPECT_THAT(Take(log), ElementsAre("a.Start", "a.Update"));
        toggle->SetActive(false);
        EXPECT_THAT(Take(log), ElementsAre("a.OnDisable"));
        world.Step(0.1f);
        toggle->SetActive(true);
        world.Step(0.1f);
        // Awake and Start run once in a component's life; re-enabling only calls OnEnable.
        EXPECT_THAT(Take(log), ElementsAre("a.OnEnable", "a.Update"));
        // Removes the child as well when the parent was the one toggled. The Take after it throws
        // away the teardown entries, so the next case starts with an empty journal.
        world.DestroyImmediate(parent);
        Take(log);
    }
}

TEST_F(WorldTest, DisabledComponentIsAwakeButNotEnabledStartedOrUpdated) {
    eng::GameObject* obj = world.CreateObject("o");
    obj->SetActive(false);
    HookRecorder& a = Record(obj, "a");
    // Disabled while the object is still inactive. On an active object OnEnable would already have
    // run inside AddComponent, and the expected lone Awake could not be seen.
    a.SetEnabled(false);
    obj->SetActive(true);
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("a.Awake"));
    a.SetEnabled(true);
    EXPECT_THAT(Take(log), ElementsAre("a.OnEnable"));
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("a.Start", "a.Update"));
    a.SetEnabled(false);
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("a.OnDisable"));
}

TEST_F(WorldTest, ComponentsMadeDuringAFrameStartInTheNextFrame) {
    eng::GameObject* obj = world.CreateObject("o");
    HookRecorder& a = Record(obj, "a");
    a.onUpdate = [&](HookRecorder& self) {
        // Clears the callback so that the second frame makes no further object. The onStart
        // callback needs no such step, since Start runs once.
        self.onUpdate = nullptr;
        Record(world.CreateObject("made in update"), "u");
    };
    a.onStart = [&](HookRecorder&) { Record(world.CreateObject("made in start"), "s"); };
    Take(log);
    world.Step(0.1f);
    // The object made in Start is awake before the update phase begins, yet it gets neither Start
    // nor Update in this frame.
    EXPECT_THAT(Take(log), ElementsAre("a.Start", "s.Awake", "s.OnEnable", "a.Update", "u.Awake", "u.OnEnable"));
    world.Step(0.1f);
    // Starts of all waiting components come before any Update, which is why u.Start precedes
    // a.Update although a is older.
    EXPECT_THAT(Take(log), ElementsAre("s.Start", "u.Start", "a.Update", "s.Update", "u.Update"));
}

TEST_F(WorldTest, UpdatesRunByExecutionOrderThenCreationOrder) {
    // ExecutionOrder is read when the component is attached, so it comes in through the constructor.
    class Ordered : public eng::ComponentBase<Ordered> {
    public:
        Ordered(Journal* j, std::string t, int o) : journal(j), tag(std::move(t)), order(o) {}
        Journal* journal;
        std::string tag;
        int order;
        int ExecutionOrder() const override { return order; }
        void Update() override { journal->push_back(tag); }
    };
    eng::GameObject* a = world.CreateObject("a");
    a->AddComponent<Ordered>(&log, "first-made, order 0", 0);
    a->AddComponent<Ordered>(&log, "order 10", 10);
    world.CreateObject("b")->AddComponent<Ordered>(&log, "order -5", -5);
    a->AddComponent<Ordered>(&log, "last-made, order 0", 0);
    world.Step(0.1f);
    // Lower orders run first: -5, then both zeros, then 10. The two zeros fall back to creation
    // order, and which object holds a component plays no part.
    EXPECT_THAT(Take(log), ElementsAre("order -5", "first-made, order 0", "last-made, order 0", "order 10"));
}

TEST_F(WorldTest, AComponentRejoiningTheOrderMidFrameWaitsAndNoOtherIsSkipped) {
    HookRecorder& a = Record(world.CreateObject("a"), "a");
    HookRecorder& b = Record(world.CreateObject("b"), "b");
    Record(world.CreateObject("c"), "c");
    world.Step(0.1f);
    a.onUpdate = [&](HookRecorder& self) {
        self.onUpdate = nullptr;
        // The order is a, b, c and a is running, so b has not had its turn. Rejoining moves b
        // behind c and makes it wait for the next frame, and c must still run although the entry
        // before it has left.
        world.RejoinUpdateOrder(b);
        world.RejoinUpdateOrder(b);  // twice changes nothing
    };
    Take(log);
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("a.Update", "c.Update"));
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("a.Update", "c.Update", "b.Update"));
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("a.Update", "c.Update", "b.Update")) << "one turn a frame";
}

TEST_F(WorldTest, DestroyWaitsForTheEndOfTheFrame) {
    eng::GameObject* parent = world.CreateObject("parent");
    eng::GameObject* child = world.CreateObject("child", parent);
    // This recorder is attached before those of parent and child, so its Update runs first. That
    // is what makes the missing p.Update and c.Update meaningful: both were marked before their
    // turn came.
    HookRecorder& killer = Record(world.CreateObject("killer"), "k");
    Record(parent, "p");
    Record(child, "c");
    eng::ObjRef parentRef = parent, childRef = child;
    eng::Ref<HookRecorder> childComponent = child->GetComponent<HookRecorder>();
    world.Step(0.1f);
    Take(log);
    killer.onUpdate = [&](HookRecorder& self) {
        self.onUpdate = nullptr;
        world.Destroy(parent);
        // Still there for the rest of the frame, but no longer updated.
        EXPECT_TRUE(parentRef);
        EXPECT_TRUE(childComponent);
        EXPECT_TRUE(parent->destroyPending());
        EXPECT_TRUE(child->destroyPending());
    };
    world.Step(0.1f);
    // Within one tree every OnDisable comes before the first OnDestroy, parent before child in
    // both passes. No component sees a neighbour destroyed while it is itself still enabled.
    EXPECT_THAT(Take(log), ElementsAre("k.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childComponent);
    EXPECT_EQ(1u, world.ObjectCount());
}

TEST_F(WorldTest, DestroyingOneComponentKeepsTheObject) {
    eng::GameObject* obj = world.CreateObject("o");
    HookRecorder& a = Record(obj, "a");
    Record(obj, "b");
    world.Step(0.1f);
    Take(log);
    eng::Ref<HookRecorder> ref = &a;
    // Called between frames, this still waits: the component gets no Update in the next Step and
    // is taken out at that frame's end. The lookup below already skips it, although it was
    // attached before b.
    world.Destroy(&a);
    EXPECT_EQ("b", obj->GetComponent<HookRecorder>()->tag()) << "a component marked for removal is not found";
    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("b.Update", "a.OnDisable", "a.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(1u, obj->components().size());
}

TEST_F(WorldTest, DelayedDestroyCountsGameTime) {
    eng::GameObject* obj = world.CreateObject("o");
    eng::ObjRef ref = obj;
    // The delay is measured against the time a frame begins with. The third step ends at 0.3, past
    // the 0.25 asked for, yet keeps the object because it began at 0.2.
    world.Destroy(obj, 0.25f);
    for (int i = 0; i < 2; ++i) world.Step(0.1f);  // time 0.2 at the end
    EXPECT_TRUE(ref);
    world.Step(0.1f);  // begins at 0.2
    EXPECT_TRUE(ref);
    world.Step(0.1f);  // begins at 0.3: due
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, InstantiateCopiesComponentsChildrenAndRepointsInnerReferences) {
    eng::GameObject* tmpl = world.CreateTemplate("Enemy");
    eng::GameObject* eye = world.CreateObject("Eye", tmpl);  // a template's child is a template
    ASSERT_TRUE(eye->isTemplate());
    eng::GameObject* outside = world.CreateObject("Scene object");
    HookRecorder& eyeRecorder = Record(eye, "eye");
    auto& link = tmpl->AddComponent<Linker>();
    link.target = eye;
    link.recorder = &eyeRecorder;
    // Set to an object outside the tree to prove that mapping leaves such a pointer alone, while
    // target and recorder must move to the copied eye.
    link.outside = outside;
    tmpl->transform().localPosition = {1, 2, 3};
    tmpl->SetLayer("Enemies");
    world.Step(0.1f);
    EXPECT_THAT(Take(log), IsEmpty()) << "templates get no hooks and are never updated";
    EXPECT_EQ(nullptr, world.FindFirst<Linker>());
    EXPECT_EQ(nullptr, world.FindObject("Enemy"));

    eng::GameObject* copy = world.Instantiate(*tmpl);
    // The recorder sits on the child, so this shows hooks reaching the whole copied tree. The tag
    // came along with the copy, as did the journal pointer.
    EXPECT_THAT(Take(log), ElementsAre("eye.Awake", "eye.OnEnable"));
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ("Enemy", copy->name());
    EXPECT_EQ("Enemies", copy->layer());
    EXPECT_EQ(eng::Vec3(1, 2, 3), copy->transform().localPosition);
    ASSERT_EQ(1, copy->transform().childCount());
    eng::GameObject* copiedEye = &copy->transform().GetChild(0)->gameObject();
    auto* copiedLink = copy->GetComponent<Linker>();
    ASSERT_NE(nullptr, copiedLink);
    EXPECT_EQ(copiedEye, copiedLink->target);
    EXPECT_EQ(copiedEye->GetComponent<HookRecorder>(), copiedLink->recorder);
    EXPECT_EQ(outside, copiedLink->outside);
    EXPECT_EQ(eye, link.target) << "the template keeps its own references";
    EXPECT_EQ(copiedLink, world.FindFirst<Linker>());

    world.Step(0.1f);
    EXPECT_THAT(Take(log), ElementsAre("eye.Start", "eye.Update"));
}

TEST_F(WorldTest, OnInstantiatedRunsInCopyOrder) {
    eng::GameObject* tmpl = world.CreateTemplate("t");
    std::vector<int> calls;
    eng::GameObject* holder = tmpl;
    for (int i = 0; i < 24; ++i) {
        // Every fourth step hangs a new template under the previous one, giving a chain six deep
        // with four linkers on each level. The ids 0 to 23 therefore run parent before child, and
        // in order of attachment within an object. The outermost template holds no linker itself.
        if (i % 4 == 0) holder = world.CreateTemplate("child", holder);
        auto& l = holder->AddComponent<Linker>();
        l.id = i;
        l.callOrder = &calls;
    }
    world.Instantiate(*tmpl);
    std::vector<int> expected;
    for (int i = 0; i < 24; ++i) expected.push_back(i);
    EXPECT_EQ(expected, calls);
}

TEST_F(WorldTest, InstantiateUnderItselfCopiesOnlyTheOriginal) {
    eng::GameObject* root = world.CreateObject("root");
    eng::GameObject* child = world.CreateObject("child", root);
    world.CreateObject("grandchild", child);
    // The new parent lies inside the tree being copied. Copying must work from the tree as it was
    // before the copy was attached, or the child's list would already contain the copy.
    eng::GameObject* copy = world.Instantiate(*root, child);
    EXPECT_EQ(&child->transform(), copy->transform().parent());
    ASSERT_EQ(1, copy->transform().childCount());
    eng::Transform* copiedChild = copy->transform().GetChild(0);
    ASSERT_EQ(1, copiedChild->childCount());
    EXPECT_EQ(0, copiedChild->GetChild(0)->childCount()) << "the copy must not contain a copy of itself";
    EXPECT_EQ(2, child->transform().childCount());  // grandchild and the copy
    // Three originals and three copies; a larger count would mean the copy had picked up part of
    // itself.
    EXPECT_EQ(6u, world.ObjectCount());
}

TEST_F(WorldTest, InstantiateAtAPlacementShowsItToOnEnable) {
    class Placement : public eng::ComponentBase<Placement> {
    public:
        eng::Vec3 seen{};
        // Records the world position at the moment of enabling, so the placement has to be applied
        // before the hooks run, not after Instantiate returns.
        void OnEnable() override { seen = transform().position(); }
    };
    eng::GameObject* tmpl = world.CreateTemplate("t");
    tmpl->AddComponent<Placement>();
    eng::GameObject* parent = world.CreateObject("parent");
    parent->transform().localPosition = {10, 0, 0};
    eng::GameObject* copy = world.Instantiate(*tmpl, {1, 2, 3}, eng::Quat::Identity(), parent);
    EXPECT_EQ(eng::Vec3(1, 2, 3), copy->GetComponent<Placement>()->seen);
    // The placement is given in world space. With the parent at x = 10, the local x has to be 1 -
    // 10 = -9.
    EXPECT_EQ(eng::Vec3(-9, 2, 3), copy->transform().localPosition);
}

TEST_F(WorldTest, InstantiatingAnInactiveOriginalGivesAnInactiveCopy) {
    eng::GameObject* tmpl = world.CreateTemplate("t");
    Record(tmpl, "t");
    tmpl->SetActive(false);
    eng::GameObject* copy = world.Instantiate(*tmpl);
    // The copy takes over the original's own active flag, so its Awake waits for SetActive as it
    // would on any inactive object.
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_THAT(Take(log), IsEmpty());
    copy->SetActive(true);
    EXPECT_THAT(Take(log), ElementsAre("t.Awake", "t.OnEnable"));
}

TEST_F(WorldTest, SceneLoadKeepsSurvivorsAndTemplatesAndWaitsForTheFrameEnd) {
    int builds = 0;
    world.RegisterScene("Tower", [&](eng::World& w) {
        ++builds;
        w.CreateObject("tower floor");
    });
    eng::GameObject* keeper = world.CreateObject("keeper");
    eng::GameObject* keeperChild = world.CreateObject("keeper child", keeper);
    // Marking the root is enough: its child has to survive with it. The template survives without
    // being marked.
    world.DontDestroyOnLoad(keeper);
    eng::GameObject* tmpl = world.CreateTemplate("template");
    eng::GameObject* loose = world.CreateObject("scene object");
    Record(loose, "loose");
    eng::ObjRef keeperRef = keeper, childRef = keeperChild, tmplRef = tmpl, looseRef = loose;
    Take(log);

    world.LoadScene("Tower");
    EXPECT_TRUE(looseRef) << "a load waits for the end of the frame";
    EXPECT_EQ(0, builds);
    world.Step(0.1f);
    // The step after the request is a complete frame, so the doomed object still gets its Start
    // and Update before it is removed. The builder runs at the end of that same step.
    EXPECT_THAT(Take(log), ElementsAre("loose.Start", "loose.Update", "loose.OnDisable", "loose.OnDestroy"));
    EXPECT_EQ(1, builds);
    EXPECT_EQ("Tower", world.ActiveScene());
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_TRUE(tmplRef);
    EXPECT_FALSE(looseRef);
    EXPECT_NE(nullptr, world.FindObject("tower floor"));
}

TEST_F(WorldTest, UnknownSceneIsLoggedAndNothingIsRemoved) {
    std::vector<std::string> lines;
    auto old = eng::SetLogSink([&](eng::LogLevel, const std::string& m) { lines.push_back(m); });
    eng::ObjRef obj = world.CreateObject("o");
    world.LoadScene("Nowhere");
    world.Step(0.1f);
    // Restored before the assertions because ASSERT_EQ leaves the function on failure, and the
    // installed sink holds a reference to the local vector.
    eng::SetLogSink(old);
    EXPECT_TRUE(obj);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("Nowhere"));
}

TEST_F(WorldTest, LoadSceneNowDuringAFrameWaitsForTheFrameEnd) {
    auto old = eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    world.RegisterScene("Dungeon", [](eng::World& w) { w.CreateObject("room"); });
    HookRecorder& caller = Record(world.CreateObject("caller"), "caller");
    Record(world.CreateObject("after"), "after");
    world.Step(0.1f);
    Take(log);
    caller.onUpdate = [&](HookRecorder& self) {
        self.onUpdate = nullptr;
        // Loading on the spot would destroy the caller while its own Update is still on the stack,
        // leaving self dangling for the lines below. The request is therefore held until the frame
        // has finished.
        world.LoadSceneNow("Dungeon");
        // The caller must still exist and the rest of the frame must still run.
        EXPECT_EQ(nullptr, world.FindObject("room"));
        EXPECT_EQ("caller", self.tag());
    };
    world.Step(0.1f);
    eng::SetLogSink(old);
    // Separate roots are torn down one after the other, so the caller's OnDestroy comes before the
    // other object's OnDisable. The rule of disabling everything first holds within a single tree.
    EXPECT_THAT(Take(log), ElementsAre("caller.Update", "after.Update", "caller.OnDisable", "caller.OnDestroy",
                                       "after.OnDisable", "after.OnDestroy"));
    EXPECT_NE(nullptr, world.FindObject("room"));
}

TEST_F(WorldTest, FindFirstWantsAnActiveSceneObjectOfTheExactClass) {
    world.CreateTemplate("template")->AddComponent<Marker>();
    eng::GameObject* hidden = world.CreateObject("hidden");
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    world.CreateObject("derived")->AddComponent<DerivedMarker>();
    // Each candidate so far fails for one reason: the first is a template, the second is inactive,
    // the third is of a derived class.
    EXPECT_EQ(nullptr, world.FindFirst<Marker>());
    eng::GameObject* shown = world.CreateObject("shown");
    auto& visible = shown->AddComponent<Marker>();
    EXPECT_EQ(&visible, world.FindFirst<Marker>());
    hidden->SetActive(true);
    EXPECT_EQ(hidden->GetComponent<Marker>(), world.FindFirst<Marker>()) << "the first made wins";
    std::vector<Marker*> all;
    world.FindAll<Marker>(all);
    // The hidden one has been activated by now, so it counts along with the derived and the shown
    // one.
    EXPECT_EQ(3u, all.size()) << "FindAll includes derived classes, not templates";
}

// An interface a component may implement, as a lower room of the game owns one for a higher room to answer.
class Answering {
public:
    virtual ~Answering() = default;
    virtual int Answer() const = 0;
};
// The two implementers return different numbers, so a test can tell from the answer alone which
// class was found.
class AnswerOne : public eng::ComponentBase<AnswerOne>, public Answering {
public:
    int Answer() const override { return 1; }
};
class AnswerTwo : public eng::ComponentBase<AnswerTwo>, public Answering {
public:
    int Answer() const override { return 2; }
};

TEST_F(WorldTest, FindFirstOfFindsTheFirstLiveActiveImplementerOfAnInterface) {
    EXPECT_EQ(nullptr, world.FindFirstOf<Answering>());
    world.CreateTemplate("template")->AddComponent<AnswerOne>();
    eng::GameObject* hidden = world.CreateObject("hidden");
    hidden->AddComponent<AnswerOne>();
    hidden->SetActive(false);
    // An active component that does not implement the interface; the search has to pass over it
    // and not mistake it for an answer.
    world.CreateObject("marker")->AddComponent<Marker>();
    EXPECT_EQ(nullptr, world.FindFirstOf<Answering>()) << "templates and inactive objects do not answer";

    eng::GameObject* two = world.CreateObject("two");
    two->AddComponent<AnswerTwo>();
    ASSERT_NE(nullptr, world.FindFirstOf<Answering>());
    EXPECT_EQ(2, world.FindFirstOf<Answering>()->Answer()) << "any class implementing it answers";
    hidden->SetActive(true);
    EXPECT_EQ(1, world.FindFirstOf<Answering>()->Answer()) << "the first made wins";

    // Takes effect on lookups at once, before any Step. The object itself remains and just its
    // component stops answering.
    world.Destroy(hidden->GetComponent<AnswerOne>());
    EXPECT_EQ(2, world.FindFirstOf<Answering>()->Answer()) << "one marked for removal no longer answers";
    world.Destroy(two);
    world.Step(0.1f);
    EXPECT_EQ(nullptr, world.FindFirstOf<Answering>()) << "nor one that has gone";
}

TEST_F(WorldTest, FindsAnswerInCreationOrderAfterSlotsAreReused) {
    std::vector<eng::GameObject*> objs;
    for (int i = 0; i < 4; ++i) objs.push_back(world.CreateObject("o" + std::to_string(i)));
    for (auto* o : objs) o->AddComponent<Marker>();
    world.Destroy(objs[0]);
    world.Destroy(objs[1]);
    world.Step(0.1f);
    // The new objects reuse the freed slots, which lie before the survivors.
    eng::GameObject* late1 = world.CreateObject("o2");
    late1->AddComponent<Marker>();
    eng::GameObject* late2 = world.CreateObject("late");
    late2->AddComponent<Marker>();
    std::vector<Marker*> all;
    world.FindAll<Marker>(all);
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ(objs[2], &all[0]->gameObject());
    EXPECT_EQ(objs[3], &all[1]->gameObject());
    EXPECT_EQ(late1, &all[2]->gameObject());
    EXPECT_EQ(late2, &all[3]->gameObject());
    EXPECT_EQ(objs[2], world.FindObject("o2"));
    EXPECT_EQ(objs[2]->GetComponent<Marker>(), world.FindFirst<Marker>());
}

// Components of several classes that all are a T interleave in creation order, whatever class each is.
TEST_F(WorldTest, FindAllMergesTheClassesThatAreATInCreationOrder) {
    std::vector<int> made;
    for (int i = 0; i < 6; ++i) {
        eng::GameObject* o = world.CreateObject("mixed" + std::to_string(i));
        if (i % 3 == 0) o->AddComponent<AnswerOne>();
        if (i % 3 == 1) o->AddComponent<AnswerTwo>();
        if (i % 3 == 2) o->AddComponent<Marker>();  // not an Answering: left out
        // Keeps the expected answers in step with creation: the six rounds give 1, 2, 1, 2 with
        // the markers left out. Dropping the first and adding the latest turns that into 2, 1, 2,
        // 1.
        if (i % 3 != 2) made.push_back(i % 3 == 0 ? 1 : 2);
    }
    world.Destroy(world.FindObject("mixed0"));
    world.Step(0.1f);
    made.erase(made.begin());
    world.CreateObject("latest")->AddComponent<AnswerOne>();  // takes the freed slot of the first
    made.push_back(1);
    std::vector<Answering*> all;
    world.FindAll<Answering>(all);
    std::vector<int> answers;
    for (const Answering* a : all) answers.push_back(a->Answer());
    EXPECT_EQ(made, answers);
    std::vector<eng::Component*> every;
    world.FindAll<eng::Component>(every);
    // Five survivors and the latest make six, since asking for the base class brings the markers
    // back in. Serials must rise strictly, so a duplicate would fail too.
    ASSERT_EQ(6u, every.size());
    for (size_t i = 1; i < every.size(); ++i) EXPECT_LT(every[i - 1]->creationSerial(), every[i]->creationSerial());
}

TEST_F(WorldTest, EndOfFrameHooksMayAddAndRemoveHooksWhileRunning) {
    std::vector<std::string> calls;
    // Declared ahead of the first hook, which captures it by reference. Both ids are filled in by
    // the time a Step runs the hooks.
    int second = 0;
    int first = world.AddEndOfFrameHook([&] {
        calls.push_back("first");
        world.RemoveEndOfFrameHook(first);  // removes itself while running
        world.RemoveEndOfFrameHook(second);
        // Adding this many may make the list of hooks grow while one of its entries is running.
        // The hook has also just removed itself, yet it still uses its captures, so the world must
        // keep the running callable alive until it returns.
        for (int i = 0; i < 16; ++i) world.AddEndOfFrameHook([&] { calls.push_back("added"); });
    });
    second = world.AddEndOfFrameHook([&] { calls.push_back("second"); });
    world.Step(0.1f);
    // The second hook was removed before its turn and must not run; the added ones wait for the
    // next frame.
    EXPECT_EQ(std::vector<std::string>{"first"}, calls);
    calls.clear();
    world.Step(0.1f);
    EXPECT_EQ(std::vector<std::string>(16, "added"), calls);
}

TEST_F(WorldTest, TimeAdvancesAfterTheFrame) {
    std::vector<float> seen;
    HookRecorder& r = Record(world.CreateObject("o"), "r");
    r.onUpdate = [&](HookRecorder&) { seen.push_back(world.time.time); };
    world.Step(0.25f);
    world.Step(0.5f);
    // During a frame the clock shows the time at which it began: 0 in the first and 0.25 in the
    // second. The total of 0.75 is visible after the second Step, and deltaTime keeps the latest
    // step's length.
    EXPECT_EQ((std::vector<float>{0.0f, 0.25f}), seen);
    EXPECT_FLOAT_EQ(0.75f, world.time.time);
    EXPECT_FLOAT_EQ(0.5f, world.time.deltaTime);
    EXPECT_EQ(2, world.time.frameCount);
}

TEST(WorldLifetime, TeardownRunsDisableAndDestroyHooks) {
    Journal log;
    {
        // The inner scope ends the world while the journal is still alive. The template's recorder
        // leaves no entry, since templates get no hooks at teardown either.
        eng::World world;
        eng::GameObject* root = world.CreateObject("root");
        root->AddComponent<HookRecorder>(&log, "root");
        world.CreateObject("child", root)->AddComponent<HookRecorder>(&log, "child");
        world.CreateTemplate("template")->AddComponent<HookRecorder>(&log, "template");
        Take(log);
    }
    EXPECT_THAT(log, ElementsAre("root.OnDisable", "child.OnDisable", "root.OnDestroy", "child.OnDestroy"));
}

TEST(WorldLifetime, CurrentIsTheNewestLiveWorldWhateverTheOrderOfDestruction) {
    auto first = std::make_unique<eng::World>();
    auto second = std::make_unique<eng::World>();
    EXPECT_EQ(second.get(), &eng::World::Current());
    // A fixture replacing its world makes the new one before the old one goes.
    first.reset();
    // Destroying the older world must not clear or change which one is current. CurrentOrNull is
    // the call that can also be asked when no world is left, as below.
    EXPECT_EQ(second.get(), eng::World::CurrentOrNull());
    second.reset();
    EXPECT_EQ(nullptr, eng::World::CurrentOrNull());
}

TEST(WorldLifetime, SerialsAreUniqueEvenAtTheSameAddress) {
    std::optional<eng::World> world;
    world.emplace();
    uint64_t a = world->serial();
    // The optional builds both worlds in the same storage, so this address fits the second one
    // too. The serial is what tells them apart, and a check by address alone would take the old
    // world for a live one.
    const eng::World* address = &*world;
    world.reset();
    world.emplace();
    EXPECT_NE(a, world->serial());
    EXPECT_FALSE(eng::World::IsLive(address, a));
    EXPECT_TRUE(eng::World::IsLive(&*world, world->serial()));
}

}  // namespace

namespace {
// Tears down a child of its own tree at once from OnDestroy, as a careless effect might.
class ChildKiller : public eng::ComponentBase<ChildKiller> {
public:
    eng::GameObject* child = nullptr;
    // Runs while the parent's tree is already being removed, so the child asked for here is itself
    // on its way out.
    void OnDestroy() override { world().DestroyImmediate(child); }
};
}  // namespace

TEST(WorldRemoval, ImmediateRemovalOfAChildDuringItsParentsRemovalFreesItOnce) {
    eng::World world;
    eng::GameObject* parent = world.CreateObject("parent");
    eng::GameObject* child = world.CreateObject("child", parent);
    eng::GameObject* other = world.CreateObject("other");
    parent->AddComponent<ChildKiller>().child = child;
    eng::ObjRef childRef = child, otherRef = other;
    world.Destroy(parent);
    world.Step(0.1f);  // the sanitizer build reports a double free if the child is removed twice
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(otherRef);
    // The unrelated object is the one left. Counting the child's removal twice would bring this
    // below 1.
    EXPECT_EQ(world.ObjectCount(), 1u);
}

// Finds by name read an index the world keeps as objects are made, renamed and removed; they must answer as a walk
// over every object in creation order would: the oldest active match, never a removed or template object.
TEST(WorldNameIndex, FindsTheOldestActiveObjectOfANameThroughRenamesAndRemovals) {
    eng::World world;
    // Made first but under another name, so that a later rename puts the oldest object last into
    // the list for the shared name.
    eng::GameObject* older = world.CreateObject("Other");
    eng::GameObject* a = world.CreateObject("Slot");
    eng::GameObject* b = world.CreateObject("Slot");
    eng::GameObject* c = world.CreateObject("Slot");
    world.CreateTemplate("Slot");
    EXPECT_EQ(a, world.FindObject("Slot"));
    EXPECT_EQ(3u, world.ObjectsNamed("Slot").size()) << "templates are never found";

    // An older object renamed into the name comes first, though it joined the name last.
    older->SetName("Slot");
    EXPECT_EQ(older, world.FindObject("Slot"));
    EXPECT_EQ(nullptr, world.FindObject("Other"));
    // An inactive object is passed over by the search but stays listed under its name, which is
    // why ObjectsNamed still reports it further down.
    older->SetActive(false);
    EXPECT_EQ(a, world.FindObject("Slot"));

    // Removing one from the middle of a name's list keeps the others found.
    world.DestroyImmediate(a);
    EXPECT_EQ(b, world.FindObject("Slot"));
    // Renaming must take the object out of the old name's list as well as enter it in the new one;
    // otherwise b, older than c, would still be found here.
    b->SetName("Renamed");
    EXPECT_EQ(c, world.FindObject("Slot"));
    EXPECT_EQ(b, world.FindObject("Renamed"));
    world.Destroy(c);
    EXPECT_EQ(nullptr, world.FindObject("Slot")) << "an object waiting for removal is not found";
    world.Step(0.1f);
    EXPECT_EQ(1u, world.ObjectsNamed("Slot").size());  // the inactive one
    older->SetActive(true);
    EXPECT_EQ(older, world.FindObject("Slot"));

    // A removed object's slot is handed to a new object of another name: the old name does not find it.
    world.DestroyImmediate(b);
    eng::GameObject* reused = world.CreateObject("Fresh");
    EXPECT_EQ(nullptr, world.FindObject("Renamed"));
    EXPECT_EQ(reused, world.FindObject("Fresh"));
}

TEST(WorldNameIndex, CopiesAndTheirChildrenAreFoundAndLeaveWithTheirTree) {
    eng::World world;
    eng::GameObject* tmpl = world.CreateTemplate("Card");
    // The name is shared by the template's child and the child of each copy, so lookups have to
    // tell three objects apart.
    world.CreateTemplate("Face", tmpl);
    eng::GameObject* first = world.Instantiate(*tmpl);
    eng::GameObject* second = world.Instantiate(*tmpl);
    EXPECT_EQ(first, world.FindObject("Card"));
    EXPECT_EQ(&first->transform().GetChild(0)->gameObject(), world.FindObject("Face"));
    // Removing a copy must also drop its child from the index. If the child stayed listed, the
    // search for Face would meet a removed object before the second copy's.
    world.DestroyImmediate(first);
    EXPECT_EQ(second, world.FindObject("Card"));
    EXPECT_EQ(&second->transform().GetChild(0)->gameObject(), world.FindObject("Face"));
    world.DestroyImmediate(second);
    EXPECT_TRUE(world.ObjectsNamed("Face").empty());
}

/*
 * Keeps a world's objects and components in reusable slots and drives their lives from creation
 * through activation, start and update to removal. An id pairs a slot index with a generation that
 * is raised when the slot is freed, so ids held in queues, order lists and handles go stale by
 * themselves. Step is the centre: it admits new components, starts and updates them, then carries
 * out queued removals and a requested scene load before the end-of-frame hooks. Destroy only marks
 * and queues, while RemoveObjectNow and RemoveComponentNow free memory. Hooks may call back into
 * the world nearly anywhere, which is why loops use indices, lists are swapped before walking and
 * flags are set before calls.
 */
#include "engine/World.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/Log.h"

namespace eng {

namespace {
// Live worlds in creation order; the last is the current one, whatever order worlds are destroyed in.
std::vector<World*> g_worlds;
// Starts at 1 because a handle without a world keeps serial 0, which then matches no world.
uint64_t g_nextSerial = 1;

double SteadySeconds() {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed. Its epoch is arbitrary, so
    // only differences between two readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Anything not copied maps to itself, so a reference leading out of the copied tree keeps its
// target and null stays null.
GameObject* InstantiateMap::Map(GameObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? original : it->second;
}

Component* InstantiateMap::Map(Component* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? original : it->second;
}

// The new world becomes World::Current() at once, even if another world is still in use.
World::World() : serial_(g_nextSerial++) {
    g_worlds.push_back(this);
    realClock_ = SteadySeconds;
    realStart_ = realClock_();
}

World::~World() {
    // The sounds that stop as their objects go are heard by nobody: whoever listened may be gone already.
    audio.output = nullptr;
    // Tear down in reverse creation order with the usual hooks, so components can unsubscribe cleanly.
    // Hooks may make objects of their own while the world goes; a few passes take those too.
    for (int pass = 0; pass < 4 && liveObjects_ > 0; ++pass)
        for (size_t i = objects_.size(); i-- > 0;) {
            // Only roots are removed here, since RemoveObjectNow takes the whole tree. The slot is
            // read afresh at each turn because an earlier removal may have emptied it.
            GameObject* o = objects_[i].ptr;
            if (o && !o->transform().parent()) RemoveObjectNow(*o);
        }
    // The world leaves the list only after the hooks have run, so handles into it still resolve
    // during teardown.
    g_worlds.erase(std::remove(g_worlds.begin(), g_worlds.end(), this), g_worlds.end());
}

World& World::Current() {
    assert(!g_worlds.empty() && "World::Current: no world exists; create an eng::World first");
    return *g_worlds.back();
}

World* World::CurrentOrNull() { return g_worlds.empty() ? nullptr : g_worlds.back(); }

bool World::IsLive(const World* world, uint64_t serial) {
    // The pointer may belong to a freed world, so it is only compared by address; the serial is
    // read from the listed world. That serial then tells a new world at a reused address from the
    // old one.
    for (const World* w : g_worlds)
        if (w == world) return w->serial_ == serial;
    return false;
}

// ---------------------------------------------------------------- objects

ObjectId World::AllocateObject(std::unique_ptr<GameObject> obj) {
    // Freed slots are reused before the table grows. If slot 3 is freed at generation 5 it moves
    // to generation 6, so the next object there gets {3, 6} and an old id {3, 5} no longer
    // matches.
    uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        objects_.push_back({});
        owned_.emplace_back();
    }
    Slot<GameObject>& s = objects_[index];
    s.ptr = obj.get();
    obj->id_ = {index, s.generation};
    owned_[index] = std::move(obj);
    ++liveObjects_;
    objectOrder_.push_back({index, s.generation});
    GameObject& raw = *owned_[index];
    raw.creationSerial_ = nextObjectSerial_++;
    // Templates stay out of the name index, so searches by name cannot return them. This is why
    // callers must set isTemplate_ before they hand the object over.
    if (!raw.isTemplate_) AddToNameIndex(raw);
    return {index, s.generation};
}

void World::AddToNameIndex(GameObject& obj) {
    auto it = byName_.find(obj.name_);
    if (it == byName_.end()) it = byName_.emplace(obj.name_, std::vector<GameObject*>{}).first;
    obj.nameSlot_ = it->second.size();
    it->second.push_back(&obj);
}

// Removal takes constant time because each indexed object remembers its place in its name's list;
// SIZE_MAX means it is not indexed.
void World::RemoveFromNameIndex(GameObject& obj) {
    if (obj.nameSlot_ == SIZE_MAX) return;
    auto it = byName_.find(obj.name_);
    assert(it != byName_.end() && it->second[obj.nameSlot_] == &obj && "World: the name index lost an object");
    std::vector<GameObject*>& list = it->second;
    // The last entry fills the gap: removing A from [A, B, C] gives [C, B], and C's nameSlot_
    // becomes 0. The list therefore does not stay in creation order. When the object is itself the
    // last entry this writes its own slot back, so nameSlot_ must be cleared afterwards.
    list[obj.nameSlot_] = list.back();
    list[obj.nameSlot_]->nameSlot_ = obj.nameSlot_;
    list.pop_back();
    obj.nameSlot_ = SIZE_MAX;
    // Pools name their objects by number: kept empty lists would pile up for the whole session.
    if (list.empty()) byName_.erase(it);
}

void World::Rename(GameObject& obj, std::string_view name) {
    const bool indexed = obj.nameSlot_ != SIZE_MAX;
    // The old entry is looked up by the current name, so it has to go before the name changes.
    if (indexed) RemoveFromNameIndex(obj);
    obj.name_.assign(name);
    if (indexed) AddToNameIndex(obj);
}

// The result is a view into the index: creating, renaming or removing an object of this name can
// invalidate it. It also includes inactive objects and those waiting for removal.
std::span<GameObject* const> World::ObjectsNamed(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return {};
    return it->second;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    if (parent && parent->isTemplate()) return CreateTemplate(std::move(name), parent);
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    AllocateObject(std::move(obj));
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        // A fresh object has no components yet, so the parent's active state can be copied without
        // running any hooks.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return raw;
}

GameObject* World::CreateTemplate(std::string name, GameObject* parent) {
    assert((!parent || parent->isTemplate()) && "CreateTemplate: a template's parent must be a template");
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->isTemplate_ = true;
    raw->activeInHierarchy_ = false;
    AllocateObject(std::move(obj));
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
    }
    return raw;
}

// Copies depth first and records each original and its copy in `map`. It neither remaps references
// nor activates anything; the caller does both once the whole tree exists.
GameObject* World::CopyTree(const GameObject& original, GameObject* parent, InstantiateMap& map, bool asTemplate) {
    auto obj = std::make_unique<GameObject>(*this, original.name_);
    GameObject* raw = obj.get();
    raw->isTemplate_ = asTemplate;
    raw->activeSelf_ = original.activeSelf_;
    raw->activeInHierarchy_ = false;  // activated once the whole copy exists
    raw->layer_ = original.layer_;
    raw->transform_.localPosition = original.transform_.localPosition;
    raw->transform_.localRotation = original.transform_.localRotation;
    raw->transform_.localScale = original.transform_.localScale;
    AllocateObject(std::move(obj));
    map.objects_[&original] = raw;
    for (const auto& c : original.components_) {
        // A component already marked for removal is not carried over, and references to it are
        // left unmapped.
        if (c->destroyPending_) continue;
        Component& copy = raw->AddComponentCopy(*c);
        map.components_[c.get()] = &copy;
        map.copies_.push_back(&copy);
    }
    for (Transform* child : original.transform_.children_) CopyTree(child->gameObject(), raw, map, asTemplate);
    // The copy joins its parent only once it is whole: copying an object under itself (or under one of its
    // own children) must not copy the copy.
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
    }
    return raw;
}

GameObject* World::Instantiate(const GameObject& original, GameObject* parent) {
    assert((!parent || !parent->isTemplate()) && "Instantiate: copies are scene objects; use a scene parent");
    InstantiateMap map;
    GameObject* root = CopyTree(original, parent, map, false);
    // The map is complete by now, so a copy can redirect a handle to any other copied object or
    // component, whichever was made first. Doing this before activation lets Awake and OnEnable
    // see the copy's own references instead of the template's.
    for (Component* copy : map.copies_) copy->OnInstantiated(map);
    // Activate top-down: RefreshActiveInHierarchy recurses into children that become active.
    root->RefreshActiveInHierarchy();
    return root;
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    assert((!parent || !parent->isTemplate()) && "Instantiate: copies are scene objects; use a scene parent");
    // Place before activation so that OnEnable sees the final placement.
    InstantiateMap map;
    GameObject* root = CopyTree(original, parent, map, false);
    root->transform_.SetPosition(position);
    root->transform_.SetRotation(rotation);
    for (Component* copy : map.copies_) copy->OnInstantiated(map);
    root->RefreshActiveInHierarchy();
    return root;
}

// Marks the whole subtree so that updates and FindObject skip it at once, although the objects
// stay in memory until the removal.
void World::MarkForDestroy(GameObject& obj) {
    obj.destroyPending_ = true;
    for (Transform* child : obj.transform_.children_) MarkForDestroy(child->gameObject());
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    MarkForDestroy(*object);
    // Only the top object is queued, as its descendants are removed with it. The mark set above
    // makes a second Destroy on any of them do nothing.
    destroyQueue_.push_back(object->Id());
}

void World::Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay <= 0) return Destroy(object);
    // The delay counts game time, and the object stays unmarked until it is due. Called during a
    // frame that begins at 10 with a delay of 0.5, it stores 10.5; with steps of 0.25 the frame
    // beginning at 10.5 marks the object before its Update and removes it at the end.
    delayedDestroys_.push_back({object->Id(), time.time + delay});
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    componentDestroyQueue_.push_back(component->Id());
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || !IsAlive(object->Id())) return;
    // Inside a removal, an object already being torn down goes with its tree; removing it twice would free it twice.
    if (removalDepth_ > 0 && object->destroyPending_) return;
    // The object may still sit in the destroy queue; its id is dead after this, so RemovePending
    // passes over it.
    RemoveObjectNow(*object);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object) object->dontDestroyOnLoad_ = true;
}

bool World::IsAlive(ObjectId id) const {
    return id.index < objects_.size() && objects_[id.index].generation == id.generation && objects_[id.index].ptr;
}

bool World::IsAlive(ComponentId id) const {
    return id.index < components_.size() && components_[id.index].generation == id.generation &&
           components_[id.index].ptr;
}

Component* World::ComponentAt(ComponentId id) const { return IsAlive(id) ? components_[id.index].ptr : nullptr; }

// Returns the oldest match by creation serial, since the name list's own order is shuffled by
// removals. Inactive and marked objects do not count.
GameObject* World::FindObject(const std::string& name) const {
    GameObject* first = nullptr;
    for (GameObject* o : ObjectsNamed(name))
        if (!o->destroyPending_ && o->activeInHierarchy_ && (!first || o->creationSerial_ < first->creationSerial_))
            first = o;
    return first;
}

// ---------------------------------------------------------------- components

void World::RegisterComponent(Component& c) {
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<uint32_t>(components_.size());
        components_.push_back({});
    }
    components_[index].ptr = &c;
    c.id_ = {index, components_[index].generation};
    c.creationSerial_ = nextComponentSerial_++;
    // typeid on the reference gives the dynamic type, so the component is filed under its most
    // derived class. Registration must therefore wait until it is fully constructed.
    byType_[std::type_index(typeid(c))].push_back(c.id_);
    componentOrder_.push_back(c.id_);
    // Template components get neither Start nor Update, so they enter neither queue. The owner
    // must be set before this is read.
    if (!c.owner_->isTemplate_) {
        newComponents_.push_back({c.ExecutionOrder(), c.id_});
        startQueue_.push_back(c.id_);
    }
}

void World::RejoinUpdateOrder(Component& c) {
    for (const UpdateEntry& e : newComponents_)
        if (e.id == c.id_) return;  // not in the order yet: it joins at the next frame as it is
    // The frame may be walking the list right now, so the old entry is blanked, not erased.
    for (UpdateEntry& e : updateList_) {
        if (e.id == c.id_) {
            e.id = ComponentId{};
            updateListNeedsPrune_ = true;
            break;
        }
    }
    // The new place takes effect at the start of the next Step. If the current walk had not yet
    // reached the old entry, the component misses this frame's Update.
    newComponents_.push_back({c.ExecutionOrder(), c.id_});
}

// Awake runs once, even for a disabled component, while OnEnable also needs the component enabled
// and its object active. Each flag is set before its hook, so a nested call cannot run the hook
// twice.
void World::ActivateComponent(Component& c) {
    if (c.destroyPending_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Tested after Awake because Awake may itself disable, deactivate or destroy the component.
    if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy_ && !c.destroyPending_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void World::DeactivateComponent(Component& c) {
    // Pairs each OnDisable with an earlier OnEnable; a component that was never enabled hears
    // nothing.
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

void World::OnHierarchyActivated(GameObject& obj) {
    // Indexed because a hook may add components and move the vector's storage; additions are
    // reached by this same loop.
    for (size_t i = 0; i < obj.components_.size(); ++i) ActivateComponent(*obj.components_[i]);
}

void World::OnHierarchyDeactivated(GameObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) DeactivateComponent(*obj.components_[i]);
}

void World::RemoveComponentNow(Component& c) {
    DeactivateComponent(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    // Taken only after the hooks: an OnDestroy that adds a component could grow the table and
    // leave an earlier reference dangling.
    Slot<Component>& s = components_[c.id_.index];
    s.ptr = nullptr;
    ++s.generation;
    freeComponents_.push_back(c.id_.index);
    // The order lists keep the dead id for now. RemovePending prunes them in one go, and until
    // then lookups by id reject it.
    ordersNeedPrune_ = true;
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // This ends the component's life, so `c` must not be touched afterwards.
    if (it != list.end()) list.erase(it);
}

// Works in stages: gather the tree, run the OnDisable hooks, run the OnDestroy hooks, unlink from
// the parent, then free. No object of the tree is freed by this call before the OnDestroy stage is
// over, so those hooks can still reach their relatives.
void World::RemoveObjectNow(GameObject& obj) {
    // OnDestroy may remove further objects at once, so only the outermost removal uses the kept list.
    std::vector<GameObject*> nested;
    std::vector<GameObject*>& tree = removalDepth_ == 0 ? treeScratch_ : nested;
    ++removalDepth_;
    tree.clear();
    tree.push_back(&obj);
    // The list grows while it is walked, giving parents before children. A root R with children A
    // and B, where A holds C, yields R, A, B, C; the freeing loop below runs backwards, so C goes
    // first and R last.
    for (size_t i = 0; i < tree.size(); ++i)
        for (Transform* child : tree[i]->transform_.children_) tree.push_back(&child->gameObject());
    for (GameObject* o : tree) {
        o->destroyPending_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) DeactivateComponent(*o->components_[i]);
    }
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awoken_) {
                c.awoken_ = false;
                c.OnDestroy();
            }
        }
    // Only the top of the tree has a parent that outlives it, so this is the one link that must be
    // cut.
    if (Transform* p = obj.transform_.parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &obj.transform_), siblings.end());
        obj.transform_.parent_ = nullptr;
    }
    for (size_t i = tree.size(); i-- > 0;) {
        GameObject* o = tree[i];
        for (auto& c : o->components_) {
            Slot<Component>& s = components_[c->id_.index];
            s.ptr = nullptr;
            ++s.generation;
            freeComponents_.push_back(c->id_.index);
        }
        // Component destructors run here, after their slots were cleared, so handles to them
        // already read as null.
        o->components_.clear();
        RemoveFromNameIndex(*o);
        uint32_t index = o->id_.index;
        objects_[index].ptr = nullptr;
        ++objects_[index].generation;
        freeObjects_.push_back(index);
        --liveObjects_;
        owned_[index].reset();
    }
    ordersNeedPrune_ = true;
    --removalDepth_;
}

void World::RemovePending() {
    // The queues swap with scratch lists that keep their storage, so removal frames allocate nothing.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        // Hooks may queue more removals while the scratch list is walked. Those land in the
        // emptied live queue and are taken by the next round of the outer loop, which ends only
        // when both queues are empty.
        componentScratch_.swap(componentDestroyQueue_);
        // Ids are looked up again because an earlier removal in the same batch may have taken the
        // component already.
        for (ComponentId id : componentScratch_)
            if (Component* c = ComponentAt(id)) RemoveComponentNow(*c);
        componentScratch_.clear();
        objectScratch_.swap(destroyQueue_);
        for (ObjectId id : objectScratch_)
            if (IsAlive(id)) RemoveObjectNow(*objects_[id.index].ptr);
        objectScratch_.clear();
    }
    // The full prune covers the update list too, so the lighter prune is needed only when an entry
    // was blanked without a removal.
    if (ordersNeedPrune_) {
        PruneOrderLists();
    } else if (updateListNeedsPrune_) {
        updateListNeedsPrune_ = false;
        PruneUpdateList();
    }
}

void World::PruneUpdateList() {
    updateList_.erase(
        std::remove_if(updateList_.begin(), updateList_.end(), [&](const UpdateEntry& e) { return !IsAlive(e.id); }),
        updateList_.end());
}

// remove_if keeps the survivors in their relative order, so creation order and execution order
// still hold afterwards.
void World::PruneOrderLists() {
    ordersNeedPrune_ = false;
    updateListNeedsPrune_ = false;
    objectOrder_.erase(
        std::remove_if(objectOrder_.begin(), objectOrder_.end(), [&](ObjectId id) { return !IsAlive(id); }),
        objectOrder_.end());
    componentOrder_.erase(
        std::remove_if(componentOrder_.begin(), componentOrder_.end(), [&](ComponentId id) { return !IsAlive(id); }),
        componentOrder_.end());
    PruneUpdateList();
    for (auto& [type, ids] : byType_)
        ids.erase(std::remove_if(ids.begin(), ids.end(), [&](ComponentId id) { return !IsAlive(id); }), ids.end());
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

// Only records the request; the load happens near the end of a Step. A later request replaces an
// earlier one that is still waiting.
void World::LoadScene(const std::string& name) {
    pendingScene_ = name;
    sceneLoadPending_ = true;
}

void World::UnloadScene() {
    for (const Slot<GameObject>& s : objects_) {
        GameObject* o = s.ptr;
        // Destroy merely queues, so the slot table is not changed by this walk. Only roots are
        // asked whether they survive, and a child shares its root's fate.
        if (o && !o->isTemplate_ && !o->transform_.parent_ && !o->survivesSceneLoad()) Destroy(o);
    }
    RemovePending();
}

void World::LoadSceneNow(const std::string& name) {
    // Loading at once would free objects that the running frame or builder may still be using. A
    // request made by a builder outside a frame waits for the end of the next Step.
    if (inFrame_ || loadingScene_) {
        LogWarning("scene \"" + name + "\" requested at once during a frame; it loads at the end of the frame");
        LoadScene(name);
        return;
    }
    LoadSceneAtOnce(name);
}

void World::LoadSceneAtOnce(const std::string& name) {
    // Looked up before anything is unloaded, so an unknown name leaves the current scene
    // untouched.
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        LogError("scene \"" + name + "\" is not registered; staying in \"" + activeScene_ + "\"");
        return;
    }
    loadingScene_ = true;
    UnloadScene();
    activeScene_ = name;
    renderSettings = RenderSettings{};
    SceneBuilder builder = it->second;  // the builder may register scenes itself
    builder(*this);
    loadingScene_ = false;
}

// ---------------------------------------------------------------- frame

void World::SetRealClock(std::function<double()> clock) {
    realClock_ = std::move(clock);
    // Real time restarts from zero with the new clock, which is called at once and so must be
    // callable.
    realStart_ = realClock_();
}

int World::AddEndOfFrameHook(std::function<void()> hook) {
    // While the hooks run, the list must not move: the running hook lives in it.
    (runningHooks_ ? addedHooks_ : endOfFrameHooks_).emplace_back(nextHookHandle_, std::move(hook));
    // A hook added by a running hook first runs at the end of the next frame.
    return nextHookHandle_++;
}

void World::RemoveEndOfFrameHook(int handle) {
    auto matches = [&](const auto& h) { return h.first == handle; };
    addedHooks_.erase(std::remove_if(addedHooks_.begin(), addedHooks_.end(), matches), addedHooks_.end());
    if (runningHooks_) {
        // Only forget the handle now; the hook itself may be the one running.
        for (auto& h : endOfFrameHooks_)
            if (h.first == handle) h.first = 0;
        return;
    }
    endOfFrameHooks_.erase(std::remove_if(endOfFrameHooks_.begin(), endOfFrameHooks_.end(), matches),
                           endOfFrameHooks_.end());
}

void World::RunEndOfFrameHooks() {
    runningHooks_ = true;
    for (size_t i = 0; i < endOfFrameHooks_.size(); ++i)
        if (endOfFrameHooks_[i].first != 0) endOfFrameHooks_[i].second();
    runningHooks_ = false;
    endOfFrameHooks_.erase(
        std::remove_if(endOfFrameHooks_.begin(), endOfFrameHooks_.end(), [](const auto& h) { return h.first == 0; }),
        endOfFrameHooks_.end());
    for (auto& h : addedHooks_) endOfFrameHooks_.push_back(std::move(h));
    addedHooks_.clear();
}

void World::Step(float deltaTime) {
    // A nested frame would reuse the scratch lists and change the update list while the outer
    // frame walks them.
    assert(!inFrame_ && "World::Step: frames cannot nest");
    inFrame_ = true;
    time.deltaTime = deltaTime;
    ++time.frameCount;
    time.realtimeSinceStartup = realClock_() - realStart_;

    // Components made since the last frame join the update order.
    for (const UpdateEntry& e : newComponents_) {
        // upper_bound puts a newcomer behind those of equal order, so ties run in joining order.
        // With orders [0, 0, 10], a new 0 goes in at index 2.
        auto pos = std::upper_bound(updateList_.begin(), updateList_.end(), e.order,
                                    [](int order, const UpdateEntry& x) { return order < x.order; });
        updateList_.insert(pos, e);
    }
    newComponents_.clear();

    // Delayed removals that fell due.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].at <= time.time) {
            if (IsAlive(delayedDestroys_[i].id)) Destroy(objects_[delayedDestroys_[i].id.index].ptr);
            // The last entry fills the gap, so `i` stays put to examine it next.
            delayedDestroys_[i] = delayedDestroys_.back();
            delayedDestroys_.pop_back();
        } else {
            ++i;
        }
    }

    // Start before the first Update; components waiting on an inactive object stay queued.
    startScratch_.clear();
    // Components made by a Start hook go into the emptied queue, so their own Start waits for the
    // next frame.
    startScratch_.swap(startQueue_);
    for (ComponentId id : startScratch_) {
        Component* c = ComponentAt(id);
        if (!c || c->started_) continue;
        if (c->destroyPending_ || c->owner_->destroyPending_ || !c->enabled_ || !c->owner_->activeInHierarchy_ ||
            !c->awoken_) {
            startQueue_.push_back(id);
            continue;
        }
        c->started_ = true;
        c->Start();
    }

    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = ComponentAt(updateList_[i].id);
        // A component whose Start is still waiting gets no Update. State is checked at each turn
        // because an earlier Update may have disabled or destroyed this one.
        if (!c || !c->started_ || !c->enabled_ || c->destroyPending_) continue;
        GameObject& o = *c->owner_;
        if (!o.activeInHierarchy_ || o.destroyPending_) continue;
        c->Update();
    }

    RemovePending();
    if (sceneLoadPending_) {
        // Cleared before the load so that a request made by the scene's builder stays pending for
        // the next frame.
        sceneLoadPending_ = false;
        LoadSceneAtOnce(pendingScene_);
        RemovePending();
    }
    // Advanced before the hooks, so they see the time at which the next frame begins.
    time.time += deltaTime;
    RunEndOfFrameHooks();
    // Still set while the hooks run, so a LoadSceneNow from a hook is put off to the end of the
    // next frame.
    inFrame_ = false;
}

void World::SetFocus(bool focused) {
    time.focused = focused;
    // Goes by slot, which is not creation order once slots are reused. Disabled and inactive
    // components are told too, provided they have been awoken.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].ptr;
        if (c && c->awoken_ && !c->owner_->isTemplate_) c->OnApplicationFocus(focused);
    }
}

void World::Quit() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].ptr;
        if (c && c->awoken_ && !c->owner_->isTemplate_) c->OnApplicationQuit();
    }
    // These run after the components' own quit hooks. Nothing is destroyed here; that is left to
    // the world's destructor.
    for (auto& hook : quitHooks_) hook();
}

}  // namespace eng

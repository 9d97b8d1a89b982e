// The world runs the frame: it owns every scene object and template, calls the components' hooks,
// removes objects at the end of the frame, loads scenes by name and hands out time, random and input.
// Frame order: Start for new components, Update (lower ExecutionOrder first, then creation order),
// removals, scene load, end-of-frame hooks (the save flush).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/AudioListener.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/RenderSettings.h"
#include "engine/Time.h"

namespace eng {

// Maps template objects and components to their copies during one Instantiate.
class InstantiateMap {
public:
    GameObject* Map(GameObject* original) const;
    Component* Map(Component* original) const;
    template <class T>
    T* MapAs(T* original) const {
        return static_cast<T*>(Map(static_cast<Component*>(original)));
    }

private:
    friend class World;
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
    std::vector<Component*> copies_;  // in creation order, so OnInstantiated runs in a repeatable order
};

using SceneBuilder = std::function<void(World&)>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static helpers (Singleton, UThread) use: the most recently made one still alive.
    static World& Current();
    static World* CurrentOrNull();
    // Whether `world` still exists and is the one made with `serial` (not a new world at the same address).
    static bool IsLive(const World* world, uint64_t serial);
    // Unique per world made in this process: caches keyed by it never mistake a new world for an old one.
    uint64_t serial() const { return serial_; }

    // --- objects
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A template object: kept outside scenes, never updated or found, survives every load.
    GameObject* CreateTemplate(std::string name, GameObject* parent = nullptr);
    // A copy of a template (or scene object) with copies of all its components and children.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Removal happens at the end of the frame (or after `delay` seconds of game time).
    void Destroy(GameObject* object);
    void Destroy(GameObject* object, float delay);
    void Destroy(Component* component);
    // Immediate removal, for set-up code that must not see the old objects again this frame.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    bool IsAlive(ObjectId id) const;
    bool IsAlive(ComponentId id) const;

    // First component of exact class T on an active scene object, in creation order.
    template <class T>
    T* FindFirst() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return nullptr;
        for (ComponentId id : it->second) {
            Component* c = ComponentAt(id);
            if (c && !c->destroyPending_ && c->gameObject().activeInHierarchy() && !c->gameObject().isTemplate())
                return static_cast<T*>(c);
        }
        return nullptr;
    }
    // First component that is a T (derived classes, and interfaces a component implements) on an active scene
    // object, in creation order: how a lower room of the game finds the higher one that answers an interface it owns.
    template <class T>
    T* FindFirstOf() const {
        Component* first = nullptr;
        for (const auto& [type, ids] : byType_) {
            if (!GroupIsA<T>(ids)) continue;
            for (ComponentId id : ids) {
                Component* c = ComponentAt(id);
                if (!c || c->destroyPending_ || c->gameObject().isTemplate() || !c->gameObject().activeInHierarchy())
                    continue;
                if (!first || c->creationSerial_ < first->creationSerial_) first = c;
                break;
            }
        }
        return first ? dynamic_cast<T*>(first) : nullptr;
    }
    // Every live scene component that is a T (including derived classes), in creation order.
    template <class T>
    void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
        std::vector<Component*> found;
        int groups = 0;
        for (const auto& [type, ids] : byType_) {
            if (!GroupIsA<T>(ids)) continue;
            ++groups;
            for (ComponentId id : ids) {
                Component* c = ComponentAt(id);
                if (!c || c->destroyPending_ || c->gameObject().isTemplate()) continue;
                if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
                found.push_back(c);
            }
        }
        // Each class's list is in creation order already; several classes' lists interleave.
        if (groups > 1)
            std::sort(found.begin(), found.end(),
                      [](const Component* a, const Component* b) { return a->creationSerial_ < b->creationSerial_; });
        for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    }
    GameObject* FindObject(const std::string& name) const;  // first active scene object of that name, by creation
    // Every live scene object of that name, active or not, in no particular order (creationSerial orders them).
    // Kept as objects are made, renamed and removed, so a find by name reads a handful of objects, not all.
    std::span<GameObject* const> ObjectsNamed(const std::string& name) const;
    // Every live scene component of exact class T, active or not, in creation order. For a final class this is
    // FindAll's answer without reading every component of the world.
    template <class T>
    void FindAllExact(std::vector<T*>& out, bool includeInactive = false) const {
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return;
        for (ComponentId id : it->second) {
            Component* c = ComponentAt(id);
            if (!c || c->destroyPending_ || c->gameObject().isTemplate()) continue;
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            out.push_back(static_cast<T*>(c));
        }
    }
    size_t ObjectCount() const { return liveObjects_; }
    // The component takes its turn after every component of its order that exists now, from the next frame on,
    // as a new component would: for objects handed out again in place of new ones.
    void RejoinUpdateOrder(Component& component);

    // --- scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Replaces every object not marked to survive with the named scene, at the end of the frame.
    // The scene's render settings (the sky) start from their defaults before its builder runs.
    void LoadScene(const std::string& name);
    // Loads at once (used to open the first scene before the loop starts). Inside a frame, or from a scene
    // builder, it would remove the caller's own objects under its feet, so there it waits for the frame's end.
    void LoadSceneNow(const std::string& name);
    const std::string& ActiveScene() const { return activeScene_; }

    // --- frame
    void Step(float deltaTime);
    void SetFocus(bool focused);
    void Quit();
    // The game asks to end (a quit control): the frontend's loop stops after this frame and calls Quit.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Runs after removals and scene loads at the end of every frame, in registration order. Hooks may add or
    // remove hooks while they run: an added hook first runs next frame, a removed one never runs again.
    int AddEndOfFrameHook(std::function<void()> hook);
    void RemoveEndOfFrameHook(int handle);
    // Runs once from Quit(), after every component's OnApplicationQuit (the last save).
    void AddQuitHook(std::function<void()> hook) { quitHooks_.push_back(std::move(hook)); }
    // Real time source (seconds); headless runs use game time so that replays are exact. Real time since
    // start-up counts from the moment the clock is installed.
    void SetRealClock(std::function<double()> clock);

    Time time;
    Random random;
    Input input;
    RenderSettings renderSettings;
    AudioListener audio;
    // The player's text size: every interface text is drawn this many times its font size.
    float textScale = 1;

private:
    friend class GameObject;
    friend class Component;
    template <class T>
    struct Slot {
        T* ptr = nullptr;
        uint32_t generation = 0;
    };

    // Whether the components of one exact class (a list of byType_) are T's: a property of the class, so it is
    // read from any live one and kept per class, and a find casts one component per class instead of every one.
    template <class T>
    bool GroupIsA(const std::vector<ComponentId>& ids) const {
        Component* sample = nullptr;
        for (ComponentId id : ids)
            if ((sample = ComponentAt(id))) break;
        if (!sample) return false;
        thread_local std::unordered_map<const std::type_info*, bool> known;
        auto [it, added] = known.try_emplace(&typeid(*sample), false);
        if (added) it->second = dynamic_cast<T*>(sample) != nullptr;
        return it->second;
    }
    ObjectId AllocateObject(std::unique_ptr<GameObject> obj);
    void Rename(GameObject& obj, std::string_view name);
    void AddToNameIndex(GameObject& obj);
    void RemoveFromNameIndex(GameObject& obj);
    void RegisterComponent(Component& c);
    void ActivateComponent(Component& c);    // Awake/OnEnable as the owner becomes active
    void DeactivateComponent(Component& c);  // OnDisable
    void OnHierarchyActivated(GameObject& obj);
    void OnHierarchyDeactivated(GameObject& obj);
    Component* ComponentAt(ComponentId id) const;
    void MarkForDestroy(GameObject& obj);
    void RemovePending();
    void RemoveObjectNow(GameObject& obj);
    void RemoveComponentNow(Component& c);
    void UnloadScene();
    void LoadSceneAtOnce(const std::string& name);
    void RunEndOfFrameHooks();
    void PruneOrderLists();
    void PruneUpdateList();
    GameObject* CopyTree(const GameObject& original, GameObject* parent, InstantiateMap& map, bool asTemplate);

    std::vector<Slot<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> owned_;  // same index as objects_
    std::vector<uint32_t> freeObjects_;
    std::vector<Slot<Component>> components_;
    std::vector<uint32_t> freeComponents_;
    size_t liveObjects_ = 0;
    // Creation order survives slot reuse: finds answer the oldest match first.
    std::vector<ObjectId> objectOrder_;
    std::vector<ComponentId> componentOrder_;
    bool ordersNeedPrune_ = false;
    bool updateListNeedsPrune_ = false;  // only entries blanked by RejoinUpdateOrder

    struct UpdateEntry {
        int order;
        ComponentId id;
    };
    std::vector<UpdateEntry> updateList_;
    std::vector<UpdateEntry> newComponents_;  // merged into updateList_ at the next frame's start
    std::vector<ComponentId> startQueue_;
    std::vector<ComponentId> startScratch_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> objectScratch_;
    std::vector<ComponentId> componentScratch_;
    std::vector<GameObject*> treeScratch_;
    int removalDepth_ = 0;
    std::vector<ComponentId> componentDestroyQueue_;
    std::vector<std::function<void()>> quitHooks_;
    bool quitRequested_ = false;
    struct Delayed {
        ObjectId id;
        float at;
    };
    std::vector<Delayed> delayedDestroys_;
    std::unordered_map<std::type_index, std::vector<ComponentId>> byType_;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    uint64_t nextObjectSerial_ = 1;
    uint64_t nextComponentSerial_ = 1;

    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool sceneLoadPending_ = false;

    std::vector<std::pair<int, std::function<void()>>> endOfFrameHooks_;
    std::vector<std::pair<int, std::function<void()>>> addedHooks_;  // added while the hooks run
    bool runningHooks_ = false;
    bool loadingScene_ = false;
    int nextHookHandle_ = 1;
    std::function<double()> realClock_;
    double realStart_ = 0;
    uint64_t serial_ = 0;
    bool inFrame_ = false;
};

}  // namespace eng

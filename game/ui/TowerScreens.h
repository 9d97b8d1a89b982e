// The layer the tower's screens open on, a canvas of its own above the tower: one screen is open at a time, found
// by name among the rows it was installed with (the tower's table, TowerScreenTable). It knows no station.
#pragma once

#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Ref.h"
#include "game/runtime/Singleton.h"

class ContentDatabase;
namespace eng {
class GameObject;
class World;
}  // namespace eng

struct TowerScreen {
    const char* name;
    // Builds the screen's root object under `canvas` (a stretched widget of the layer) and returns it.
    eng::GameObject* (*build)(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);
};

class TowerScreens : public Singleton<TowerScreens> {
public:
    static constexpr const char* kCloseButton = "CloseScreen";
    static constexpr int kSortingOrder = 20;  // above the tower, below dialogs

    const ContentDatabase* content = nullptr;

    // Puts the layer into the active scene (the tower builds it) with the rows it opens from, which must outlive
    // it; returns the one already there.
    static TowerScreens& Install(eng::World& world, const ContentDatabase& content,
                                 const std::vector<TowerScreen>& screens);
    // Closes the open screen, builds `name` and returns its root; null when no such screen or no layer.
    static eng::GameObject* Open(eng::World& world, const std::string& name);
    static void Close(eng::World& world);
    // The open screen's name, "" when none.
    static std::string OpenName(eng::World& world);

    // What the screens did this visit, by key ("brewed", "learned", ...): screens append as they act, and it
    // outlives their closing.
    static void Note(const std::string& key, const eng::Json& value);
    const eng::Json& notes() const { return notes_; }

    void OnDestroy() override;

private:
    const TowerScreen* Row(const std::string& name) const;

    const std::vector<TowerScreen>* screens_ = nullptr;
    eng::ObjRef open_;
    std::string openName_;
    eng::Json notes_ = eng::Json::object();
};

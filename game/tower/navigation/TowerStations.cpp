/*
 * Connects the navigation's station numbers with named screens and rail positions. A visit only
 * starts the camera blend; OpenStation runs on arrival and opens the screen, and Update watches
 * for that screen to close and then sends the camera back. screenSeen_ links the two, so that a
 * station whose screen has not opened yet is not taken for one whose screen was closed. Update
 * also animates the marks and flames and keeps the caption and outline in step with the rail.
 */
#include "game/tower/navigation/TowerStations.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/fx/PostProcessOutline.h"
#include "game/runtime/UThread.h"
#include "game/tower/navigation/TowerNavigationManager.h"
#include "game/ui/TowerScreens.h"

const TowerStations::Station* TowerStations::Find(const std::string& name) const {
    for (const Station& s : stations)
        if (s.name == name) return &s;
    return nullptr;
}

const TowerStations::Station* TowerStations::ByIndex(int32_t index) const {
    for (const Station& s : stations)
        if (s.index == index) return &s;
    return nullptr;
}

// Compares plain distances along the rail. On a tie the earlier station wins, as the test is
// strict: with stations at 2 and 6, position 4 gives the first. Null only when there are no
// stations.
const TowerStations::Station* TowerStations::Nearest(float railPosition) const {
    const Station* best = nullptr;
    for (const Station& s : stations)
        if (!best || std::fabs(s.railPosition - railPosition) < std::fabs(best->railPosition - railPosition)) best = &s;
    return best;
}

std::string TowerStations::SpotName() const {
    const TowerNavigationManager* nav = TowerNavigationManager::Instance();
    if (!nav || nav->CurrentCameraIndex == 0) return kRail;
    const Station* s = ByIndex(nav->CurrentCameraIndex);
    return s ? s->name : std::to_string(nav->CurrentCameraIndex);
}

void TowerStations::OpenStation(int32_t index) {
    // Cleared before the attempt and set only when a screen really opened; otherwise Update would
    // find no open screen and take it as closed by the player.
    screenSeen_ = false;
    const Station* s = ByIndex(index);
    TowerScreens::Note("visited", s ? s->name : std::to_string(index));
    if (s && !s->screen.empty() && TowerScreens::Open(world(), s->screen)) {
        screenSeen_ = true;
        return;
    }
    // Nothing to do here (yet): straight back to the rail rather than leave the player stranded.
    if (TowerNavigationManager* nav = TowerNavigationManager::Instance()) nav->TransitionToCamera(0);
}

void TowerStations::Visit() {
    const TowerNavigationManager* nav = TowerNavigationManager::Instance();
    if (!nav) return;
    if (const Station* s = Nearest(nav->CurrentDollyPosition)) Visit(s->name);
}

void TowerStations::Visit(const std::string& name) {
    TowerNavigationManager* nav = TowerNavigationManager::Instance();
    const Station* s = Find(name);
    // A request made during a blend is dropped, not queued.
    if (!nav || !s || nav->InTransition()) return;
    if (nav->CurrentCameraIndex == s->index) return;
    // From one station straight to another: its screen goes, the camera blends across.
    if (nav->CurrentCameraIndex != 0) TowerScreens::Close(world());
    nav->TransitionToCamera(s->index);
}

void TowerStations::Turn(int direction) {
    const TowerNavigationManager* nav = TowerNavigationManager::Instance();
    if (!nav || nav->CurrentCameraIndex != 0 || stations.empty()) return;
    const Station* here = Nearest(nav->CurrentDollyPosition);
    // Nearest returns a pointer into this vector, and the vector was checked for being empty
    // above, so the difference is a valid index.
    size_t i = static_cast<size_t>(here - stations.data());
    // At either end the index stays put, and the glide then just squares the view up on the
    // station already faced.
    if (direction < 0 && i > 0) --i;
    if (direction > 0 && i + 1 < stations.size()) ++i;
    GlideTo(stations[i].railPosition);
}

bool TowerStations::Face(const std::string& name) {
    TowerNavigationManager* nav = TowerNavigationManager::Instance();
    const Station* s = Find(name);
    if (!nav || !s) return false;
    nav->PlaceCart(s->railPosition);
    return true;
}

void TowerStations::GlideTo(float railPosition) {
    TowerNavigationManager* nav = TowerNavigationManager::Instance();
    if (!nav) return;
    // Two glides at once would each place the cart from their own start and make it jump between
    // them.
    glide_.End();
    eng::Ref<TowerNavigationManager> target = nav;
    const float from = nav->CurrentDollyPosition;
    glide_ = UThread::StartThread(
        [target, from, railPosition](UThread& task) {
            TowerNavigationManager* n = target.get();
            if (!n) return task.End();
            // Adding the current frame's time makes the first run move the cart even if the task's
            // own clock still reads zero.
            const float t = eng::Clamp01((task.timeLive() + n->world().time.deltaTime) / kGlideTime);
            // Starts and stops gently: after 0.075 of 0.3 s, t is 0.25 and the cart has covered
            // about 0.16 of the way; halfway in time is halfway in distance.
            const float k = t * t * (3 - 2 * t);
            n->PlaceCart(from + (railPosition - from) * k);
            if (t >= 1) task.End();
        },
        "Glide");
}

void TowerStations::Update() {
    const float t = world().time.time;
    for (size_t i = 0; i < m_SpotMarks.size(); ++i)
        if (eng::GameObject* mark = m_SpotMarks[i].get()) {
            // Each mark breathes a little out of step with its neighbours.
            const float s = 0.7f * (1 + 0.08f * std::sin(t * 2.4f + static_cast<float>(i) * 1.7f));
            mark->transform().localScale = {s, s, 1};
        }
    for (size_t i = 0; i < m_Flames.size(); ++i)
        if (eng::GameObject* flame = m_Flames[i].get()) {
            const float k = static_cast<float>(i) * 2.3f;
            // Two sines of different speed keep the flicker from looking regular, with f staying
            // within 0.92 to 1.08. Width takes 2 - f, so a flame narrows as it grows: at 1.08 it
            // is 0.756 high and 0.414 wide.
            const float f = 1 + 0.05f * std::sin(t * 11.0f + k) + 0.03f * std::sin(t * 17.0f + 2 * k);
            flame->transform().localScale = {0.45f * (2 - f), 0.7f * f, 1};
        }
    TowerNavigationManager* nav = TowerNavigationManager::Instance();
    if (!nav) return;
    if (nav->CurrentCameraIndex == 0) {
        screenSeen_ = false;
        const Station* s = Nearest(nav->CurrentDollyPosition);
        MarkInView(s);
        if (eng::Text* title = m_StationTitle.get()) title->text = s ? s->title : "";
        return;
    }
    // At a station its screen is what the player looks at: the outline only marks where the rail would lead.
    MarkInView(nullptr);
    // The station's screen was closed by its own control: back to the rail.
    if (screenSeen_ && !nav->InTransition() && TowerScreens::OpenName(world()).empty()) {
        // Cleared before the call because a leave action can keep CurrentCameraIndex at the
        // station; the request would otherwise repeat on the next update.
        screenSeen_ = false;
        nav->TransitionToCamera(0);
    }
}

void TowerStations::MarkInView(const Station* inView) {
    for (size_t i = 0; i < m_StationPictures.size() && i < stations.size(); ++i)
        if (eng::GameObject* picture = m_StationPictures[i].get()) {
            // With a null inView no station matches, so every picture goes back to the default
            // layer.
            const char* layer = inView == &stations[i] ? PostProcessOutline::kLayer : "Default";
            if (picture->layer() != layer) picture->SetLayer(layer);
        }
}

std::string TowerStations::Names() const {
    std::string names;
    for (const Station& s : stations) names += (names.empty() ? "" : ", ") + s.name;
    return names;
}

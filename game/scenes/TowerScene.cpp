/*
 * Assembles the whole tower scene in code: the round room, a camera rig, the stations with their
 * touch spots, the props, the interface, the map and the sound. One list of stations drives most
 * of it, and a station's index is the shared key into the mixer's cameras, the navigation's rail
 * positions and its menu objects, with entry 0 kept for the rail view. The navigation and map
 * objects are created inactive, filled in, and activated only after the screens are installed.
 * Button sounds are added last, when the buttons they attach to exist.
 */
#include "game/scenes/TowerScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/CameraMixer.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/PostProcessProfile.h"
#include "engine/RailCart.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/fx/PostProcessOutline.h"
#include "game/fx/PropIdle.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/runtime/SceneNames.h"
#include "game/runtime/TouchInput.h"
#include "game/scenes/SceneAudio.h"
#include "game/scenes/TowerProps.h"
#include "game/tower/TowerScreenTable.h"
#include "game/tower/map/MapFragmentVerificationManager.h"
#include "game/tower/map/MapUIManager.h"
#include "game/tower/navigation/MenuNavigationPanel.h"
#include "game/tower/navigation/NavigationSpot.h"
#include "game/tower/navigation/TowerNavigationManager.h"
#include "game/tower/navigation/TowerStations.h"
#include "game/tower/spells/SpellShardVerificationManager.h"
#include "game/ui/TowerMenusBuilder.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/WidgetParts.h"
#include "game/ui/settings/SettingsApplier.h"

namespace {

const eng::Color kPlateText{0.98f, 0.93f, 0.83f, 1};
const eng::Color kPlateAmber{1.0f, 0.83f, 0.5f, 1};
const eng::Color kPlate{0.13f, 0.08f, 0.06f, 0.86f};
const eng::Color kPanelButton{0.42f, 0.24f, 0.13f, 1};
// Floor tiles from the middle to the wall, at most: the room's size is bounded, its tile count must be too.
constexpr float kMostFloorTiles = 16;

// A station's navigation record together with what is needed to draw it. The angle is in degrees
// round the room's centre.
struct StationLayout {
    TowerStations::Station station;
    float angle = 0;
    std::string look;
    float width = 2.4f, height = 2.4f;
};

// Makes a working copy of the content's stations. The rail position in each record is not known
// yet; Build fills it in once the rail has been made.
std::vector<StationLayout> Stations(const TowerLayout& tower) {
    std::vector<StationLayout> out;
    for (const TowerStationLayout& s : tower.stations)
        out.push_back({{s.name, s.title, s.screen, s.station, 0.0f}, s.angle, s.look, s.width, s.height});
    return out;
}

// Angle 0 lies along +z from the room's centre, so OnCircle(0, 5, 1) is (0, 1, 5). The room,
// cameras and stations are all placed through this, which keeps them in line with each other.
eng::Vec3 OnCircle(float angle, float radius, float height) {
    return eng::Quat::Euler(0, angle, 0) * eng::Vec3{0, 0, radius} + eng::Vec3{0, height, 0};
}

// Position and rotation are set in world space after parenting, but the scale is local, so a
// scaled parent would resize the quad. The parents used here keep their default scale.
eng::GameObject* Quad(eng::World& world, const std::string& name, eng::GameObject* parent, const std::string& look,
                      eng::Vec3 position, eng::Quat rotation, eng::Vec3 scale) {
    eng::GameObject* obj = world.CreateObject(name, parent);
    obj->transform().SetPosition(position);
    obj->transform().SetRotation(rotation);
    obj->transform().localScale = scale;
    obj->AddComponent<eng::MeshRenderer>().look = look;
    return obj;
}

// Stars that twinkle in a window's night sky, each out of step with the others: (u, v) on the panel and a size.
void AddWindowStars(eng::World& world, eng::GameObject* root, const TowerRoomLayout& room, float angle, float width,
                    int panel) {
    // The third number is a size relative to the panel's width, not a depth.
    static const eng::Vec3 kStars[] = {{0.32f, 0.52f, 0.06f},
                                       {0.6f, 0.47f, 0.05f},
                                       {0.45f, 0.62f, 0.045f},
                                       {0.68f, 0.58f, 0.055f},
                                       {0.38f, 0.44f, 0.04f}};
    const eng::Quat facing = eng::Quat::Euler(0, angle, 0);
    int n = 0;
    for (const eng::Vec3& star : kStars) {
        // The shift runs along the panel's face, not along the circle: u = 0.6 on a panel 4 wide
        // moves the star 0.4 sideways from the middle.
        const eng::Vec3 across = facing * eng::Vec3{(star.x - 0.5f) * width, 0, 0};
        // On a panel 4 wide, a star of 0.05 becomes 0.05 * 4 * 3 = 0.6 units across.
        const float size = star.z * width * 3.0f;
        eng::GameObject* obj =
            Quad(world, "Window Star", root, "tower_star",
                 OnCircle(angle, room.radius - 0.12f, star.y * room.wallHeight) + across, facing, {size, size, 1});
        auto& idle = obj->AddComponent<PropIdle>();
        idle.flicker = 0.55f;
        idle.pulse = 0.15f;
        // The periods cycle through 3.0, 3.7 and 4.4, and the phase below also depends on the
        // panel's number, so neither the stars of one window nor those of different windows pulse
        // together.
        idle.period = 3.0f + 0.7f * static_cast<float>(n % 3);
        idle.phase = 1.3f * static_cast<float>(panel + n * 2);
        ++n;
    }
}

// The round room: a floor with its rug, a ring of stone panels with night windows, candles between stations.
void BuildRoom(eng::World& world, const TowerRoomLayout& room, const std::vector<StationLayout>& stations,
               TowerStations& owner) {
    eng::GameObject* root = world.CreateObject("Tower Room");
    // The floor in tiles and the rug in quarters: one picture stretched over the whole room would blur. A wide
    // room takes larger tiles rather than more of them.
    const float tile = std::max(room.floorTile, room.radius / kMostFloorTiles);
    // For a radius of 40 and a wished tile of 1, the tile grows to 40 / 16 = 2.5 and this gives
    // 16, so the loops lay 32 by 32 tiles. The square they cover reaches at least to the wall in
    // each direction; its corners lie outside the room.
    const int tiles = static_cast<int>(std::ceil(room.radius / tile));
    for (int i = -tiles; i < tiles; ++i)
        for (int j = -tiles; j < tiles; ++j)
            Quad(world, "Floor", root, room.floor,
                 {(static_cast<float>(i) + 0.5f) * tile, 0, (static_cast<float>(j) + 0.5f) * tile},
                 eng::Quat::Euler(90, 0, 0), {tile, tile, 1});
    // This is the side of one quarter, so the whole rug is a square twice as wide.
    const float rugSize = room.rugRadius;
    for (int k = 0; k < 4; ++k) {
        // The same quarter is turned by 0, 90, 180 and 270 degrees about the room's centre,
        // position and picture together, so the picture's same corner meets the middle each time.
        // The lift of 0.005 keeps the rug from flickering against the floor, which lies at height
        // 0.
        const eng::Quat turn = eng::Quat::Euler(0, 90.0f * static_cast<float>(k), 0);
        Quad(world, "Rug", root, room.rug, turn * eng::Vec3{rugSize * 0.5f, 0.005f, rugSize * 0.5f},
             turn * eng::Quat::Euler(90, 0, 0), {rugSize, rugSize, 1});
    }
    // The content must give at least one panel here, and a non-zero windowEvery for the remainder
    // below.
    const float step = 360.0f / static_cast<float>(room.panels);
    // The side of a regular polygon drawn round the circle, plus 2 percent so that neighbouring
    // panels overlap and leave no slit. With 12 panels and a radius of 6, the step is 30 degrees
    // and the width 2 * 6 * tan(15) * 1.02, about 3.28.
    const float width = 2 * room.radius * std::tan(step * 0.5f * eng::kDeg2Rad) * 1.02f;
    for (int i = 0; i < room.panels; ++i) {
        const float angle = static_cast<float>(i) * step;
        // Panel 0 is a window in any case; with 12 panels and windowEvery 3, so are 3, 6 and 9.
        const bool window = i % room.windowEvery == 0;
        Quad(world, "Wall", root, window ? room.window : room.wall,
             OnCircle(angle, room.radius, room.wallHeight * 0.5f), eng::Quat::Euler(0, angle, 0),
             {width, room.wallHeight, 1});
        if (window) AddWindowStars(world, root, room, angle, width, i);
    }
    // A candle on the floor between each pair of neighbouring stations.
    for (size_t i = 0; i + 1 < stations.size(); ++i) {
        // The plain mean of two angles, so the stations have to be listed in order round the room:
        // 20 and 60 put the candle at 40. The last and first station are not paired, which leaves
        // the open part of the arc without a candle. The flames are handed to the owner.
        const float angle = (stations[i].angle + stations[i + 1].angle) * 0.5f;
        owner.m_Flames.push_back(Quad(world, "Candle", root, room.candle,
                                      OnCircle(angle, room.stationRadius + 0.4f, 0.35f), eng::Quat::Euler(0, angle, 0),
                                      {0.45f, 0.7f, 1}));
    }
}

// Pointers to components that live in the world; Build passes them on to the navigation.
struct Rig {
    eng::Camera* main = nullptr;
    eng::CameraMixer* mixer = nullptr;
    eng::RailCart* cart = nullptr;
};

Rig BuildRig(eng::World& world, const TowerLayout& tower, const std::vector<StationLayout>& stations) {
    const TowerRailLayout& rail = tower.rail;
    Rig rig;
    eng::GameObject* main = world.CreateObject("Main Camera");
    rig.main = &main->AddComponent<eng::Camera>();
    rig.main->fieldOfView = rail.fieldOfView;
    rig.main->backgroundColor = {0.08f, 0.06f, 0.1f, 1};
    rig.mixer = &main->AddComponent<eng::CameraMixer>();

    eng::GameObject* railCam = world.CreateObject("Rail Camera");
    auto& railView = railCam->AddComponent<eng::Camera>();
    // The mixer sits on the main camera and takes this one as a child view, so it must not count
    // as a main camera itself. The station cameras below are marked in the same way.
    railView.isMain = false;
    railView.fieldOfView = rig.main->fieldOfView;
    rig.cart = &railCam->AddComponent<eng::RailCart>();
    rig.cart->centre = {0, rail.height, 0};
    rig.cart->radius = rail.radius;
    rig.cart->pitch = rail.pitch;
    rig.cart->startAngle = rail.startAngle;
    rig.cart->endAngle = rail.endAngle;
    rig.cart->pathLength = rail.pathLength;
    rig.mixer->ChildCameras.push_back(railCam);

    // Station n's camera is child n of the mixer; numbers without a station get the rail's view.
    int highest = 0;
    // Sized by the highest index and not by the number of stations, because indices may have gaps.
    // Stations 1, 2 and 4 give five entries, of which 0 and 3 stay on the rail camera. An index
    // must not be negative, and 0 belongs to the rail.
    for (const StationLayout& s : stations) highest = std::max(highest, static_cast<int>(s.station.index));
    rig.mixer->ChildCameras.resize(static_cast<size_t>(highest) + 1, railCam);
    const float distance = tower.transition.stationDistance;
    const float eye = tower.transition.stationHeight;
    const float stationRadius = tower.room.stationRadius;
    for (const StationLayout& s : stations) {
        eng::GameObject* cam = world.CreateObject("Station Camera " + s.station.name);
        // The camera stands on the line from the room's centre to the station, `distance` short of
        // it: with a station radius of 5 and a distance of 2 it is 3 from the centre.
        cam->transform().SetPosition(OnCircle(s.angle, stationRadius - distance, eye));
        // Aims slightly below the picture's middle, at 0.45 of its height, so tall and short
        // stations are both framed from the same eye height.
        const eng::Vec3 target = OnCircle(s.angle, stationRadius, s.height * 0.45f);
        cam->transform().SetRotation(eng::Quat::LookRotation(target - cam->transform().position()));
        auto& view = cam->AddComponent<eng::Camera>();
        view.isMain = false;
        view.fieldOfView = 58;
        rig.mixer->ChildCameras[static_cast<size_t>(s.station.index)] = cam;
    }
    // Entry 0 is the rail camera, so the scene opens with the rail view at full weight.
    rig.mixer->SetWeight(0, 1);
    return rig;
}

// Each station is scenery; its navigation spot is a glowing mark above it and a touch box over the whole of it,
// hidden with the other spots while the camera is away from the rail.
std::vector<eng::ObjRef> BuildStations(eng::World& world, const TowerRoomLayout& room,
                                       const std::vector<StationLayout>& stations, TowerStations& owner) {
    // Collects the spots in the order of the station list, not by index; each spot carries its
    // station's index in its component.
    std::vector<eng::ObjRef> spots;
    const float stationRadius = room.stationRadius;
    const std::string& mark = room.spotMark;
    for (const StationLayout& s : stations) {
        const eng::Quat facing = eng::Quat::Euler(0, s.angle, 0);
        const eng::Vec3 centre = OnCircle(s.angle, stationRadius, s.height * 0.5f);
        owner.m_StationPictures.push_back(
            Quad(world, "Station " + s.station.name, nullptr, s.look, centre, facing, {s.width, s.height, 1}));
        // A soft shadow pool under the station grounds it on the floor.
        Quad(world, "Shadow " + s.station.name, nullptr, "tower_shadow", OnCircle(s.angle, stationRadius - 0.1f, 0.01f),
             eng::Quat::Euler(90, s.angle, 0), {s.width * 1.1f, 0.9f, 1});

        eng::GameObject* spot = world.CreateObject("Spot " + s.station.name);
        // Slightly nearer to the room's middle than the picture, so the touch box is centred just
        // in front of it.
        spot->transform().SetPosition(OnCircle(s.angle, stationRadius - 0.05f, s.height * 0.5f));
        spot->transform().SetRotation(facing);
        spot->SetLayer(NavigationSpot::kLayer);
        // The box is centred on the picture and 0.8 taller, so it reaches 0.4 beyond the top and
        // the bottom: a station 2.4 high gets a box of 3.2.
        spot->AddComponent<eng::BoxCollider>().size = {s.width, s.height + 0.8f, 0.3f};
        spot->AddComponent<NavigationSpot>().NavigationIndex = s.station.index;
        // The mark is a child of the spot, so switching the spot off hides its mark as well.
        eng::GameObject* marker = Quad(world, "Spot Mark", spot, mark,
                                       centre + eng::Vec3{0, s.height * 0.5f + 0.45f, -0.1f}, facing, {0.7f, 0.7f, 1});
        owner.m_SpotMarks.push_back(marker);
        spots.push_back(spot);
    }
    return spots;
}

// The background and the button sit on the returned object, while the label is a child stretched
// over it. The child's name is the button's name with "Label" added.
eng::GameObject* TextButton(eng::World& world, const char* name, eng::GameObject* parent, const widgets::Place& place,
                            const std::string& label, int size, std::function<void()> onClick) {
    eng::GameObject* obj = widgets::Placed(world.CreateObject(name, parent), place);
    widgets::Picture(obj, kPanelButton, true);
    widgets::Caption(widgets::Placed(world.CreateObject(std::string(name) + "Label", obj), widgets::Stretch()), label,
                     size, kPlateText);
    obj->AddComponent<eng::Button>().onClick.AddListener(std::move(onClick));
    return obj;
}

// The icon has to remain the first child, because BuildMenuPanel fetches it with GetChild(0) to
// swap its picture. Its size of -24 against stretched anchors leaves a margin of 12 on each side.
eng::GameObject* PictureButton(eng::World& world, const std::string& name, eng::GameObject* parent,
                               const widgets::Place& place, const eng::Sprite* sprite, std::function<void()> onClick) {
    eng::GameObject* obj = widgets::Placed(world.CreateObject(name, parent), place);
    widgets::Picture(obj, kPanelButton, true);
    widgets::Picture(
        widgets::Placed(world.CreateObject(name + "Icon", obj), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-24, -24}}), sprite,
        eng::Color::White());
    obj->AddComponent<eng::Button>().onClick.AddListener(std::move(onClick));
    return obj;
}

constexpr float kTarget = 192;  // a touch target on the narrowest phone
constexpr float kGap = 16;
// Shared by the plate and the slide-out panel, which is set just above it; changing it moves both.
constexpr float kPlateHeight = 400;

// The rail view's interface: the name of the station in front, the way to step up to it and the arrows round the
// room, all on one plate at the bottom of the safe area, in reach of the thumb.
eng::GameObject* BuildRailView(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content,
                               TowerStations& stations) {
    // The plate and the slide-out panel both hang under this object, which Build registers as menu
    // object 0, so they are shown and hidden as one.
    eng::GameObject* view =
        widgets::Placed(world.CreateObject("RailView", canvas), widgets::InSafeArea(widgets::Stretch()));
    // Anchored to both bottom corners with a width of 0, which means exactly as wide as the view.
    eng::GameObject* plate = widgets::Placed(world.CreateObject("StationPlate", view),
                                             {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kPlateHeight}});
    widgets::Picture(plate, kPlate);
    // The rows just fit the plate's height of 400: the title takes 16 to 106 from the top, the
    // hint 108 to 178, and the buttons' upper edge is at 400 - 24 - 192 = 184. A larger title,
    // hint or button needs a taller plate.
    stations.m_StationTitle = &widgets::Caption(
        widgets::Placed(world.CreateObject("StationTitle", plate), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-40, 90}}),
        "", 64, kPlateAmber);
    stations.m_StationHint = &widgets::Caption(
        widgets::Placed(world.CreateObject("StationHint", plate), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -108}, {-40, 70}}),
        "Drag to look round the room", 54, kPlateText);
    TextButton(world, TowerScene::kVisit, plate, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 24}, {480, kTarget}},
               "Step closer", 56, IfOwnerLives(&stations, [](TowerStations& s) { s.Visit(); }));
    PictureButton(world, TowerScene::kTurnLeft, plate, {{0, 0}, {0, 0}, {0, 0}, {24, 24}, {kTarget, kTarget}},
                  content.Picture("nav_arrow_left"), IfOwnerLives(&stations, [](TowerStations& s) { s.Turn(-1); }));
    PictureButton(world, TowerScene::kTurnRight, plate, {{1, 0}, {1, 0}, {1, 0}, {-24, 24}, {kTarget, kTarget}},
                  content.Picture("nav_arrow_right"), IfOwnerLives(&stations, [](TowerStations& s) { s.Turn(1); }));
    return view;
}

// The slide-out panel on the right over the plate: one button per station, straight there, three to a row, so the
// station in view stays clear above it.
void BuildMenuPanel(eng::World& world, eng::GameObject* view, const ContentDatabase& content,
                    const std::vector<StationLayout>& stations) {
    constexpr size_t kColumns = 3;
    // Whole-number division rounded up, done before the conversion to float: 7 stations give (7 +
    // 2) / 3 = 3 rows.
    const float rows = static_cast<float>((stations.size() + kColumns - 1) / kColumns);
    // Three targets and the four gaps round them, 3 * 192 + 4 * 16 = 640. The height follows the
    // same pattern with the number of rows.
    const float width = kColumns * kTarget + (kColumns + 1) * kGap;
    const float height = rows * kTarget + (rows + 1) * kGap;
    const eng::Vec2 open{0, kPlateHeight + kGap};
    eng::GameObject* slider =
        widgets::Placed(world.CreateObject("NavigationButtons", view), {{1, 0}, {1, 0}, {1, 0}, open, {width, height}});
    widgets::Picture(slider, kPlate);
    auto& panel = slider->AddComponent<MenuNavigationPanel>();
    panel.m_Animator = &slider->AddComponent<eng::Animator>();
    panel.m_Slider = slider->GetComponent<eng::RectTransform>();
    // Both positions place the panel's lower right corner relative to that of the view. Open is x
    // = 0; closed is 640 + 400 = 1040, which puts the panel's left edge 400 beyond the view's
    // right side.
    panel.m_OpenPosition = open;
    // Closed, it waits past the screen's right edge, however wide the margin there.
    panel.m_ClosedPosition = {width + 400, open.y};
    for (size_t i = 0; i < stations.size(); ++i) {
        // Copied so that the handler can own it: the station list is a local of Build and is gone
        // by the time of a tap.
        const std::string name = stations[i].station.name;
        // Filled row by row from the upper left. Entry 4 lands in column 1, row 1, at x = 16 + 208
        // = 224 and y = -224, since y runs downwards as negative numbers.
        const float column = static_cast<float>(i % kColumns), row = static_cast<float>(i / kColumns);
        PictureButton(world, TowerScene::kGotoPrefix + name, slider,
                      {{0, 1},
                       {0, 1},
                       {0, 1},
                       {kGap + column * (kTarget + kGap), -kGap - row * (kTarget + kGap)},
                       {kTarget, kTarget}},
                      content.Picture(stations[i].look), [name] {
                          if (TowerStations* s = TowerStations::Instance()) s->Visit(name);
                      });
    }
    // A child of the view and not of the slider, so it stays on screen when the panel slides out.
    // It stands one gap to the left of the open panel with their upper edges level, and starts
    // with the "hide" picture because the panel is built open.
    eng::GameObject* toggle =
        PictureButton(world, TowerScene::kMenuToggle, view,
                      {{1, 0}, {1, 0}, {1, 0}, {-width - kGap, open.y + height - kTarget}, {kTarget, kTarget}},
                      content.Picture("nav_stations_hide"), [] {
                          // Looked up at the tap, so nothing happens if the panel no longer
                          // exists.
                          if (MenuNavigationPanel* p = MenuNavigationPanel::Instance()) p->Toggle();
                      });
    panel.m_OpenCloseButton = toggle;
    panel.m_OpenCloseIcon = toggle->transform().GetChild(0)->gameObject().GetComponent<eng::Image>();
    panel.m_OpenSprite = content.Picture("nav_stations_show");
    panel.m_CloseSprite = content.Picture("nav_stations_hide");
}

// "Map Completed!!": shown by the tower start's unlock.
void BuildUnlockPanel(eng::World& world, eng::GameObject* canvas, MapFragmentVerificationManager& verification,
                      const ContentDatabase& content) {
    eng::GameObject* panel = widgets::Placed(world.CreateObject("ZoneUnlockPanel", canvas),
                                             {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {860, 560}});
    widgets::Picture(panel, content.Picture("map_card"), eng::Color::White(), true);
    widgets::Picture(widgets::Placed(world.CreateObject("UnlockIcon", panel),
                                     {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {150, 150}}),
                     content.Picture("map_fragment_icon"), eng::Color::White());
    // Starts empty; the verification component is given the text object so that it can fill in the
    // message.
    verification.m_VerificationText =
        &widgets::Caption(widgets::Placed(world.CreateObject("UnlockText", panel),
                                          {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 10}, {-60, 170}}),
                          "", 56, {0.3f, 0.16f, 0.08f, 1});
    TextButton(world, TowerScene::kCloseUnlock, panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {380, 120}},
               "Onward!", 52, IfOwnerLives(&verification, &MapFragmentVerificationManager::ClosePanel));
    // Built hidden, so the card does not cover the tower on arrival. The component gets the
    // reference even so, and can show it later.
    panel->SetActive(false);
    verification.m_VerificationObject = panel;
}

// Sorts a copy, so the content's own order stays untouched; the sets themselves are shared.
// Dungeons with equal lock levels keep their order from the content: levels 3, 1, 3 become 1, 3, 3
// with the two 3s in their original sequence.
std::vector<std::shared_ptr<DungeonSet>> InStageOrder(const ContentDatabase& content) {
    std::vector<std::shared_ptr<DungeonSet>> levels = content.dungeons;
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto& a, const auto& b) { return a->StageLockLevel < b->StageLockLevel; });
    return levels;
}

}  // namespace

void TowerScene::Build(eng::World& world, const ContentDatabase& content) {
    world.renderSettings.skybox.name = "sky_tower";
    const TowerLayout& tower = content.tower;
    // A local copy, altered further down; what has to outlast this function is copied into the
    // components.
    std::vector<StationLayout> layout = Stations(tower);

    world.CreateObject("TouchInput")->AddComponent<TouchInput>();
    eng::GameObject* navObj = world.CreateObject("TowerNavigation");
    navObj->SetActive(false);  // the fields first, then its start
    auto& stations = navObj->AddComponent<TowerStations>();
    BuildRoom(world, tower.room, layout, stations);
    const Rig rig = BuildRig(world, tower, layout);

    auto& nav = navObj->AddComponent<TowerNavigationManager>();
    nav.cam = rig.main;
    nav.ActiveCamera = rig.main;
    nav.MainCameraDolly = rig.cart;
    nav.MixingCamera = rig.mixer;
    nav.TransitionTime = tower.transition.TransitionTime.value_or(nav.TransitionTime);
    nav.WaitBeforeMenuTime = tower.transition.WaitBeforeMenuTime.value_or(nav.WaitBeforeMenuTime);
    nav.DollySpeed = tower.rail.DollySpeed.value_or(nav.DollySpeed);
    nav.InertiaTime = tower.rail.InertiaTime.value_or(nav.InertiaTime);
    nav.NavigationSpots = BuildStations(world, tower.room, layout, stations);
    // While the player's game is still loading, the spots start switched off and cannot be
    // touched.
    for (const eng::ObjRef& spot : nav.NavigationSpots)
        if (eng::GameObject* o = spot.get()) o->SetActive(Ready());
    // As long as the mixer's list of cameras, so one index fits both. Numbers without a station
    // keep position 0.
    nav.CameraPositions.assign(rig.mixer->ChildCameras.size(), 0);
    // Taken by reference so that the position is stored in the layout before the record is copied
    // into the stations component. Nearest, called below, depends on these positions.
    for (StationLayout& s : layout) {
        s.station.railPosition = rig.cart->PositionFacing(s.angle);
        nav.CameraPositions[static_cast<size_t>(s.station.index)] = s.station.railPosition;
        stations.stations.push_back(s.station);
    }
    // The rail starts facing the station nearest the middle of the room's arc of stations.
    nav.CurrentDollyPosition = rig.cart->pathLength * 0.5f;
    // With no stations the rail stays at the middle of its path. Otherwise it snaps to the closest
    // one: on a path of length 10 the search starts at 5, and a station at 4.2 makes the rail
    // start at 4.2.
    if (const TowerStations::Station* s = stations.Nearest(nav.CurrentDollyPosition))
        nav.CurrentDollyPosition = s->railPosition;
    // The callback holds a checked reference and not a bare pointer, so a call after the stations
    // are destroyed does nothing.
    eng::Ref<TowerStations> stationsRef = &stations;
    nav.OpenStation = [stationsRef](int32_t station) {
        if (TowerStations* s = stationsRef.get()) s->OpenStation(station);
    };

    // The station the player has in view is outlined; the room's props give it life.
    auto profile = std::make_shared<eng::PostProcessProfile>();
    // Without an outline in the layout the profile is still installed, just with no settings in
    // it.
    if (auto outline = TowerProps::ReadOutline(tower.outline)) profile->settings.push_back(outline);
    world.renderSettings.postProcess = profile;
    std::vector<TowerProps::Anchor> anchors;
    for (const StationLayout& s : layout) anchors.push_back({s.station.name, s.angle, s.width, s.height});
    // Runs after the room, the rig and the stations, because props that follow something look up
    // their target by name among the objects made so far.
    TowerProps::Build(world, tower.props, anchors, tower.room.stationRadius);

    eng::GameObject* ui = widgets::Placed(world.CreateObject("Tower Interface"), widgets::Stretch());
    widgets::PortraitCanvas(ui);
    eng::GameObject* railView = BuildRailView(world, ui, content, stations);
    BuildMenuPanel(world, railView, content, layout);
    // One entry per camera again, all empty but the first; entry 0 is the interface that belongs
    // to the rail view.
    nav.MenuObjects.assign(rig.mixer->ChildCameras.size(), eng::ObjRef());
    nav.MenuObjects[0] = railView;

    eng::GameObject* mapObj = world.CreateObject("Map");
    // Inactive while its two components are filled in, for the same reason as the navigation
    // object.
    mapObj->SetActive(false);
    auto& map = mapObj->AddComponent<MapUIManager>();
    map.m_DungeonSets = content.dungeons;
    // The type is tested before reading, since get<std::string> throws on any other kind of value.
    // A missing or malformed entry simply leaves the map without a tutorial from here.
    if (const eng::Json* tutorials = content.Settings("tutorials");
        tutorials && tutorials->is_object() && tutorials->contains("Map") && (*tutorials)["Map"].is_string())
        map.m_TutorialData = content.Tutorial((*tutorials)["Map"].get<std::string>());
    auto& verification = mapObj->AddComponent<MapFragmentVerificationManager>();
    verification.m_Levels = InStageOrder(content);
    BuildUnlockPanel(world, ui, verification, content);

    TowerScreens::Install(world, content, TowerScreenTable::Rows());
    // Activated only now, with the fields set, the interface built and the screens installed, so
    // that whatever these components do on starting finds everything in place. Moving either
    // activation further up would let them start half filled.
    navObj->SetActive(true);
    mapObj->SetActive(true);

    world.CreateObject("SpellShardVerificationManager")->AddComponent<SpellShardVerificationManager>();
    towermenus::BuildTowerMenus(world, content);
    world.CreateObject("SettingsApplier")->AddComponent<SettingsApplier>();

    const eng::Json* audio = content.Settings("audio");
    // Stays null when the setting is missing or not a string, and the scene is then built without
    // a tune.
    const eng::AudioClip* music = nullptr;
    if (audio && audio->is_object() && audio->contains("TowerMusic") && (*audio)["TowerMusic"].is_string())
        music = content.Sound((*audio)["TowerMusic"].get<std::string>());
    SceneAudio::Build(world, content, music);
    // Must stay behind everything above that creates buttons; one added later gets no click from
    // this pass. Hidden panels, such as the unlock card, are covered too.
    SceneAudio::AddButtonClicks(world);
}

void TowerScene::Register(eng::World& world, const ContentDatabase& content) {
    // The builder keeps this address and uses it at each load of the tower, so the content must
    // outlive the registration.
    const ContentDatabase* db = &content;
    world.RegisterScene(scenes::kTower, [db](eng::World& w) { Build(w, *db); });
}

bool TowerScene::Ready() {
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // With no profile in the world there is nothing to wait for, so the answer is yes; this lets
    // the tower run without the start scene. With one, it depends on the profile having been
    // initialised.
    return !profile || profile->IsInitialized;
}

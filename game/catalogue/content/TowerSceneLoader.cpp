/*
 * Rebuilds the database's tower layout from the tower scene's JSON: room, rail, transition,
 * stations, outline and props. The layout is first reset to its defaults, and most readers pass
 * the current value as the fallback, so an absent key changes nothing. Stations are read before
 * props, because a prop names the station it belongs to and is left out when no station of that
 * name was kept. Stations lacking a name or number are left out as well, without costing the other
 * entries.
 */
#include <set>

#include "game/catalogue/content/ContentFileLoaders.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/catalogue/content/ContentLoader.h"

namespace contentload {

namespace {

using namespace contentfiles;
using contentlimits::kMaxSceneExtent;
using contentlimits::kMaxWaitSeconds;
using Q = ContentEntry;

constexpr float kLeastSize = 0.01f;  // a station or prop of no size (or turned inside out) has no face to draw
constexpr float kMaxAngle = 360;

// A picture name the room gives; absent, the built-in one stays.
void PictureAt(ContentEntry& e, const char* key, std::string& name) {
    if (e.Has(key)) name = e.PictureName(key, true);
}

// Keeps "not given" apart from a given 0: without the key the field is empty, while "waveSpeed": 0
// stores a 0.
std::optional<float> Optional(ContentEntry& e, const char* key, float least, float most) {
    if (!e.Has(key)) return std::nullopt;
    return e.NumberIn(key, 0, least, most);
}

// Counts on NumbersIn giving back at least the two numbers of the fallback, since both are indexed
// without a size check. `shape` is the wording for the expected form, such as "[width, height]".
eng::Vec2 Pair(ContentEntry& e, const char* key, eng::Vec2 fallback, float least, float most, const char* shape) {
    const std::vector<float> v = e.NumbersIn(key, {fallback.x, fallback.y}, least, most, shape);
    return {v[0], v[1]};
}

// Every number here has a least value above 0 except `rugRadius`, which may be 0. The picture
// names are replaced only when their key is present.
void ReadRoom(ContentEntry& e, TowerRoomLayout& r) {
    r.radius = e.NumberIn("radius", r.radius, 1, kMaxSceneExtent);
    r.wallHeight = e.NumberIn("wallHeight", r.wallHeight, kLeastSize, kMaxSceneExtent);
    r.panels = e.IntIn("panels", r.panels, 8, 64);
    r.windowEvery = e.IntIn("windowEvery", r.windowEvery, 1, 64);
    r.floorTile = e.NumberIn("floorTile", r.floorTile, 0.5f, kMaxSceneExtent);
    r.rugRadius = e.NumberIn("rugRadius", r.rugRadius, 0, kMaxSceneExtent);
    r.stationRadius = e.NumberIn("stationRadius", r.stationRadius, 0.5f, kMaxSceneExtent);
    PictureAt(e, "wall", r.wall);
    PictureAt(e, "window", r.window);
    PictureAt(e, "floor", r.floor);
    PictureAt(e, "rug", r.rug);
    PictureAt(e, "candle", r.candle);
    PictureAt(e, "spotMark", r.spotMark);
}

// The angles may have either sign, up to a full turn, and no order between start and end is
// checked. The pitch stops at 89 degrees, short of straight up or down, and the field of view
// stays below 180, where a perspective view has no finite size.
void ReadRail(ContentEntry& e, TowerRailLayout& r) {
    r.radius = e.NumberIn("radius", r.radius, -kMaxSceneExtent, kMaxSceneExtent);
    r.height = e.NumberIn("height", r.height, -kMaxSceneExtent, kMaxSceneExtent);
    r.pitch = e.NumberIn("pitch", r.pitch, -89, 89);
    r.startAngle = e.NumberIn("startAngle", r.startAngle, -kMaxAngle, kMaxAngle);
    r.endAngle = e.NumberIn("endAngle", r.endAngle, -kMaxAngle, kMaxAngle);
    r.pathLength = e.NumberIn("pathLength", r.pathLength, 1, 10000);
    r.fieldOfView = e.NumberIn("fieldOfView", r.fieldOfView, 1, 179);
    r.DollySpeed = Optional(e, "DollySpeed", 0, 100);
    r.InertiaTime = Optional(e, "InertiaTime", 0, kMaxWaitSeconds);
}

// The two times are left empty when absent, while the distance and height fall back on the
// layout's defaults and may be negative.
void ReadTransition(ContentEntry& e, TowerTransitionLayout& t) {
    t.TransitionTime = Optional(e, "TransitionTime", 0, kMaxWaitSeconds);
    t.WaitBeforeMenuTime = Optional(e, "WaitBeforeMenuTime", 0, kMaxWaitSeconds);
    t.stationDistance = e.NumberIn("stationDistance", t.stationDistance, -kMaxSceneExtent, kMaxSceneExtent);
    t.stationHeight = e.NumberIn("stationHeight", t.stationHeight, -kMaxSceneExtent, kMaxSceneExtent);
}

void ReadOutline(ContentEntry& e, TowerOutlineLayout& o) {
    // Colour and scale are touched only when their keys are present, so White and 1 are not the
    // defaults of an outline that leaves them out; its own values stay.
    if (e.Has("color")) o.color = e.Colour("color", eng::Color::White());
    if (e.Has("scale")) o.scale = e.IntIn("scale", 1, 0, 16);
    o.depthThreshold = Optional(e, "depthThreshold", 0, 1000);
    o.normalThreshold = Optional(e, "normalThreshold", 0, 1000);
    o.depthNormalThreshold = Optional(e, "depthNormalThreshold", 0, 1000);
    o.depthNormalThresholdScale = Optional(e, "depthNormalThresholdScale", 0, 1000);
}

// A station without a name or a number could never be visited; it is left out (the problem says so).
std::optional<TowerStationLayout> ReadStation(ContentEntry& e) {
    TowerStationLayout s;
    s.name = e.RequiredText("name");
    // Title and screen fall back on the name, so the name has to be read before them.
    s.title = e.Text("title", s.name);
    s.screen = e.Text("screen", s.name);
    s.look = e.PictureName("look", true);
    if (!e.Has("station")) e.Problem("\"station\" is required");
    // The fallback 0 lies outside the allowed range, which starts at 1, so it can mark a missing
    // number for the test at the end.
    s.station = e.IntIn("station", 0, 1, contentlimits::kMaxTowerStations);
    s.angle = e.NumberIn("angle", s.angle, -kMaxAngle, kMaxAngle);
    const eng::Vec2 size = Pair(e, "size", {s.width, s.height}, kLeastSize, kMaxSceneExtent, "[width, height]");
    s.width = size.x;
    s.height = size.y;
    // Tested only after all fields are read, so that a station about to be dropped still has its
    // other problems reported in the same run.
    if (s.name.empty() || s.station == 0) return std::nullopt;
    return s;
}

std::optional<TowerPropLayout> ReadProp(ContentEntry& e, const std::set<std::string>& stations) {
    TowerPropLayout p;
    p.name = e.Text("name", p.name);
    p.station = e.RequiredText("station");
    p.look = e.PictureName("look", true);
    // The range reaches one full length past the 0 to 1 square on each side, so a prop may stand
    // partly or wholly outside it.
    p.at = Pair(e, "at", p.at, -1, 2, "[u, v]");
    p.size = Pair(e, "size", p.size, kLeastSize, kMaxSceneExtent, "[width, height]");
    p.front = e.NumberIn("front", p.front, -kMaxSceneExtent, kMaxSceneExtent);
    // Each of the four parts from here on is built in a local and assigned only when its object is
    // present, so an empty optional means the prop does not have that part.
    ForObject(e, "liquid", [&](ContentEntry& l) {
        TowerLiquidLayout liquid;
        liquid.colour = l.Colour("colour", liquid.colour);
        liquid.fill = l.NumberIn("fill", liquid.fill, 0, 1);
        liquid.waveSpeed = Optional(l, "waveSpeed", -100, 100);
        liquid.waveHeight = Optional(l, "waveHeight", -10, 10);
        liquid.time = Optional(l, "time", 0, 3600);
        p.liquid = liquid;
    });
    ForObject(e, "spin", [&](ContentEntry& s) {
        TowerSpinLayout spin;
        // A negative speed is allowed and turns the prop the other way.
        spin.speed = Optional(s, "speed", -3600, 3600);  // degrees a second
        const std::vector<float> axis = s.NumbersIn("axis", {0, 0, 1}, -1, 1, "[x, y, z]");
        spin.axis = {axis[0], axis[1], axis[2]};
        p.spin = spin;
    });
    ForObject(e, "follow", [&](ContentEntry& f) {
        TowerFollowLayout follow;
        follow.target = f.RequiredText("target");
        follow.weight = Optional(f, "weight", 0, 1);
        p.follow = follow;
    });
    ForObject(e, "idle", [&](ContentEntry& i) {
        TowerIdleLayout idle;
        // Unlike the liquid's wave fields, these fall back on the defaults of TowerIdleLayout. The
        // period starts at 0.05 and not at 0, since a cycle of no length has no rate.
        idle.bob = Pair(i, "bob", idle.bob, -kMaxSceneExtent, kMaxSceneExtent, "[right, up]");
        idle.pulse = i.NumberIn("pulse", idle.pulse, 0, 1);
        idle.flicker = i.NumberIn("flicker", idle.flicker, 0, 1);
        idle.rise = i.NumberIn("rise", idle.rise, 0, kMaxSceneExtent);
        idle.period = i.NumberIn("period", idle.period, 0.05f, 60);
        idle.phase = i.NumberIn("phase", idle.phase, 0, 60);
        p.idle = idle;
    });
    // An empty name is not called unknown here, but it still drops the prop below: ReadStation
    // lets no empty name through, so the set cannot contain one.
    if (!p.station.empty() && !stations.count(p.station))
        e.Problem("\"station\": unknown station " + Q::Quoted(p.station));
    if (!stations.count(p.station) || p.look.empty()) return std::nullopt;
    return p;
}

void ReadStations(ContentLoader& loader, const eng::Json& root, TowerLayout& layout) {
    std::set<std::string> names;
    std::set<int32_t> numbers;
    loader.ForEach(kTowerScene, root, "stations", "name", [&](ContentEntry& e) {
        std::optional<TowerStationLayout> s = ReadStation(e);
        // A station left out takes up neither its name nor its number, so a later one may use both
        // without a problem.
        if (!s) return;
        // Duplicates are reported but kept: if two stations give number 3, the second brings a
        // problem and both end up in the layout.
        if (!names.insert(s->name).second) e.Problem("station name is not unique");
        // The navigation keeps one camera per number: a second station there could never be reached.
        if (!numbers.insert(s->station).second)
            e.Problem("\"station\" " + std::to_string(s->station) + " is the number of another station");
        layout.stations.push_back(std::move(*s));
    });
}

}  // namespace

void LoadTowerScene(ContentLoader& loader, const eng::Json& root) {
    TowerLayout& layout = loader.db().tower;
    // Needed before anything is read, because stations and props are appended: a second load would
    // otherwise add to the first, and an old outline would remain.
    layout = TowerLayout{};
    ContentEntry file = loader.Entry(kTowerScene, "", root);
    ForObject(file, "room", [&](ContentEntry& e) { ReadRoom(e, layout.room); });
    ForObject(file, "rail", [&](ContentEntry& e) { ReadRail(e, layout.rail); });
    ForObject(file, "transition", [&](ContentEntry& e) { ReadTransition(e, layout.transition); });
    // The stations are read from `root` through the loader, past this entry, so the key is named
    // to `file` here and the result is not used.
    file.Raw("stations");
    ReadStations(loader, root, layout);
    // The emplace runs only when the file has an "outline" object; without one the layout's
    // outline stays empty.
    ForObject(file, "outline", [&](ContentEntry& e) { ReadOutline(e, layout.outline.emplace()); });
    // Taken from the stations that were kept, not from those written, so a prop at a left-out
    // station counts as having an unknown one.
    std::set<std::string> stations;
    for (const TowerStationLayout& s : layout.stations) stations.insert(s.name);
    ForEachObject(file, "props",
                  [&](ContentEntry& e) {
                      if (std::optional<TowerPropLayout> p = ReadProp(e, stations))
                          layout.props.push_back(std::move(*p));
                  },
                  {.problemOnElement = true});
    // Comes last, once every section has been asked for through `file`.
    file.Finish();
}

}  // namespace contentload

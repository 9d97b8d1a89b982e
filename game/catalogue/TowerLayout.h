// The tower room as scene_tower.json lays it out: the round room, the rail camera, the stations, the outline of
// the station in view and the props. Plain data, read and checked by the content loader with every number held
// inside its range; the tower scene builds from it. An absent value keeps the default written here, or the one
// of the component it sets (an empty optional).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

struct TowerRoomLayout {
    float radius = 6.4f;
    float wallHeight = 7.5f;
    int32_t panels = 28;      // stone panels round the wall
    int32_t windowEvery = 4;  // every n-th panel is a window
    float floorTile = 2.2f;
    float rugRadius = 3.4f;
    float stationRadius = 5.0f;  // how far from the middle the stations stand
    std::string wall = "tower_wall", window = "tower_window", floor = "tower_floor", rug = "tower_rug";
    std::string candle = "tower_candle", spotMark = "tower_spot";
};

struct TowerRailLayout {
    float radius = -1.2f;
    float height = 1.7f;
    float pitch = 8;
    float startAngle = -125, endAngle = 125;
    float pathLength = 250;
    float fieldOfView = 62;
    std::optional<float> DollySpeed, InertiaTime;
};

struct TowerTransitionLayout {
    std::optional<float> TransitionTime, WaitBeforeMenuTime;
    float stationDistance = 2.6f;  // how far before its station a station's camera stands
    float stationHeight = 1.5f;
};

struct TowerStationLayout {
    std::string name;    // "brewing"
    std::string title;   // "Brewing Table"; the name when not given
    std::string screen;  // the tower screen it opens; the name when not given
    std::string look;
    int32_t station = 0;  // the navigation's station number, 1 or more
    float angle = 0;
    float width = 2.4f, height = 2.4f;
};

struct TowerOutlineLayout {
    std::optional<eng::Color> color;
    std::optional<int32_t> scale;
    std::optional<float> depthThreshold, normalThreshold, depthNormalThreshold, depthNormalThresholdScale;
};

struct TowerLiquidLayout {
    eng::Color colour = eng::Color::White();
    float fill = 0.55f;
    std::optional<float> waveSpeed, waveHeight, time;
};

struct TowerSpinLayout {
    std::optional<float> speed;
    eng::Vec3 axis{0, 0, 1};  // in the station's frame: [0, 0, 1] turns the prop in the plane of its face
};

struct TowerFollowLayout {
    std::string target;
    std::optional<float> weight;
};

// A prop's idle motion: sway, swell, flicker, or a rise that fades in and out, repeating every period.
struct TowerIdleLayout {
    eng::Vec2 bob{};
    float pulse = 0, flicker = 0, rise = 0;
    float period = 2, phase = 0;
};

// A prop placed on a station's face: `at` is (u, v) across it, 0..1 from its lower-left corner.
struct TowerPropLayout {
    std::string name = "Prop";
    std::string station;
    std::string look;
    eng::Vec2 at{0.5f, 0.5f};
    eng::Vec2 size{0.5f, 0.5f};
    float front = 0.06f;  // how far before the station's face
    std::optional<TowerLiquidLayout> liquid;
    std::optional<TowerSpinLayout> spin;
    std::optional<TowerFollowLayout> follow;
    std::optional<TowerIdleLayout> idle;
};

struct TowerLayout {
    TowerRoomLayout room;
    TowerRailLayout rail;
    TowerTransitionLayout transition;
    std::vector<TowerStationLayout> stations;  // in rail order
    std::optional<TowerOutlineLayout> outline;
    std::vector<TowerPropLayout> props;
};

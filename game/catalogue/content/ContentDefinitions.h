// The content's definitions of the things a dungeon builds at run time (enemies, obstacles, rooms, effects)
// and of pictures and sounds. Plain data: the scene builders turn them into templates, the frontends draw them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/catalogue/Element.h"
#include "game/catalogue/loot/LootType.h"

// Optional looks of a shape and of a picture. Every one defaults to "off", so a recipe without them draws as flat
// inked shapes, exactly as before they existed.
struct PictureGradient {
    enum class Kind { None, Linear, Radial };
    Kind kind = Kind::None;
    eng::Color to = eng::Color::White();  // the colour at the far end (linear) or at the rim (radial)
    float angle = 90;                     // linear: the direction it runs in, degrees, 90 = bottom to top
};

struct PictureTones {
    bool on = false;
    eng::Color shadow = eng::Color::Black();     // the side turned from the light
    eng::Color highlight = eng::Color::White();  // a band on the side facing it
};

// One layer of a picture recipe, in a unit square with y up. Kinds: "circle" (x, y, r), "ring" (x, y, r,
// width), "rect" (x, y, w, h from the lower-left corner), "poly" (x0, y0, x1, y1, ...), "line" (as poly,
// drawn with `width`), "grid" (cells of the eye flipbook: columns, rows).
struct PictureShape {
    std::string kind;
    std::vector<float> params;
    eng::Color colour = eng::Color::White();
    float width = 0;
    PictureGradient gradient;
    PictureTones tones;
    bool additive = false;  // light added over what lies below (magic, flames); never part of the silhouette
};

struct PictureRim {
    eng::Color colour{0, 0, 0, 0};  // alpha 0: no rim
    float width = 0.03f;            // in the unit square
};

struct PictureInk {
    float width = 1;  // times the outline width the painter picks for the size
    float vary = 0;   // 0..1: how much thicker the line runs on the shadow side than on the lit side
};

struct PictureDropShadow {
    eng::Color colour{0, 0, 0, 0};  // alpha 0: no shadow
    eng::Vec2 offset{0.03f, -0.04f};
    float blur = 0.03f;
};

struct PictureFog {
    eng::Color colour{0, 0, 0, 0};  // alpha is the share of fog at `to`; 0: no fog
    float from = 0.5f, to = 1.0f;   // heights in the unit square between which the fog thickens
};

// Scene looks, drawn by the renderer around the picture rather than into it.
struct PictureHalo {
    eng::Color colour{0, 0, 0, 0};  // alpha 0: no halo
    float radius = 1;               // times the picture's half size
    float flicker = 0;              // 0..1 of the brightness that wavers
};

struct PictureMotes {
    int count = 0;  // specks drifting through the view while this picture is the sky
    eng::Color colour{1, 1, 1, 0.5f};
};

struct PictureRecipe {
    std::string name;
    eng::Color colour = eng::Color::White();  // the swatch colour for frontends that draw no shapes
    std::vector<PictureShape> shapes;
    float light = 135;  // the direction the light comes from, degrees (0 right, 90 up): tones and rim follow it
    PictureRim rim;
    PictureInk ink;
    PictureDropShadow dropShadow;
    PictureFog fog;
    PictureHalo halo;
    PictureMotes motes;
};

// A synthesised sound: a waveform ("sine", "square", "triangle", "saw", "noise") sweeping from `frequency`
// to `frequencyEnd` with an attack/decay envelope; `notes` (Hz) plays a short sequence at `noteLength` each.
struct SoundRecipe {
    std::string name;
    std::string waveform = "sine";
    float frequency = 440;
    float frequencyEnd = 440;
    float duration = 0.2f;  // seconds
    float volume = 0.5f;
    float attack = 0.01f;
    float decay = 0.1f;
    float vibrato = 0;  // Hz of pitch wobble; 0 for none
    std::vector<float> notes;
    float noteLength = 0.15f;
    bool loop = false;  // music
};

// A particle effect: what the engine's ParticleSystem is set up with.
struct EffectDefinition {
    std::string name;
    std::string look;  // picture recipe of each particle
    float duration = 1;
    float startLifetime = 1;
    float startSpeed = 1;
    float startSize = 0.1f;
    eng::Color startColor = eng::Color::White();
    float emissionRate = 10;
    int32_t burst = 0;  // particles emitted at once when it starts
    int32_t maxParticles = 64;
    bool looping = false;
    eng::Vec3 offset{};  // local offset on the object it is attached to
};

struct EyeCardDefinition {
    int32_t flipNumber = 0;  // the cell, row by row from the top-left, from 0
    float duration = 0.1f;
};

struct EyePatternDefinition {
    std::string id = "pattern";
    int32_t iterations = 1;
    std::vector<EyeCardDefinition> cards;
};

struct EyeDefinition {
    std::string picture;  // the flipbook picture
    int32_t columns = 4;
    int32_t rows = 4;
    eng::Vec3 position{};  // on the enemy's body, in its local space
    float size = 0.2f;
    std::vector<EyePatternDefinition> patterns;  // entry 0 is the resting pattern
};

struct MonsterSoundsDefinition {
    float pitch = 1;
    std::vector<std::string> hitclips;
    std::vector<std::string> heavyhitclips;
    std::vector<std::string> deathclips;
    std::vector<std::string> attackClips;
};

// Lengths of the animation states in seconds; the blow lands `attackEventTime` into "Attack".
struct AnimationDefinition {
    float idle = 1.5f;
    float attack = 1.0f;
    float attackEventTime = 0.5f;
    float hit = 0.4f;
    float die = 1.2f;
};

// An enemy, boss or obstacle of a dungeon. `kind` is "Enemy", "TerraTerra" or "Obstacle".
struct EnemyDefinition {
    std::string name;  // content identifier, referenced by dungeon sets
    std::string kind = "Enemy";
    std::string entityName;  // shown on the name plate
    float health = 10;
    std::vector<Element> resistances;
    std::vector<Element> immunities;
    std::vector<Element> vulnerabilities;
    float attackDamage = 1;
    float attackPeriod = 4;  // for an obstacle, the period of its hint timer
    Element attackElement = Element::Arcane;
    LootType lootType = LootType::Basic;
    bool staysTillLoad = false;
    bool inPlaceChest = false;
    std::string picture;
    eng::Vec3 scale{1, 1, 1};
    float flashTime = 0.3f;
    eng::Color flashColour = eng::Color::White();
    std::string deathEffect;  // effect name, may be empty
    eng::Vec3 deathEffectSpawnOffset{};
    std::vector<EyeDefinition> eyes;
    MonsterSoundsDefinition sounds;
    AnimationDefinition animation;
};

// The surroundings of a room.
struct RoomDefinition {
    std::string name;
    std::string picture;  // back wall
    std::string floor;    // floor picture
    eng::Color light = eng::Color::White();
    std::vector<std::string> props;  // pictures placed around the room
};

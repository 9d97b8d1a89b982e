// The player's settings beside the sound: the element palette, the hand the battle is laid out for, the tracing
// assist and the text size. A plain record; SettingsStore keeps it in the save, every field off by default.
#pragma once

struct PlayerSettings {
    // Element colours that colour-blind eyes tell apart, and a shape mark per element wherever colour says it.
    bool colourSafe = false;
    // The battle's spell slots and potion belt mirrored, in reach of a left thumb.
    bool leftHanded = false;
    // Enemies act at kTracingEnemyPace while a finger draws a rune.
    bool slowWhileTracing = false;
    // Every text drawn at kLargeTextScale.
    bool largeText = false;

    static constexpr float kTracingEnemyPace = 0.5f;
    static constexpr float kLargeTextScale = 1.25f;

    float TextScale() const { return largeText ? kLargeTextScale : 1.0f; }

    bool operator==(const PlayerSettings&) const = default;
};

// Builds a scene's AudioManager from the content's "audio" settings: the click, effect, monster-ring and
// entrance-sting sources, the scene's tune, and a click on every button the scene has.
#pragma once

namespace eng {
struct AudioClip;
class World;
}  // namespace eng
class AudioManager;
class ContentDatabase;

class SceneAudio {
public:
    // Into the world's current scene. `music` (may be null) is faded in when the scene starts.
    static AudioManager& Build(eng::World& world, const ContentDatabase& content, const eng::AudioClip* music);
    // Gives every button of the scene (hidden ones too) its click; run once the scene's screens are built.
    static void AddButtonClicks(eng::World& world);
};

// The scene "IntermediateAd": a quiet backdrop and the `StartAd` object, which shows an interstitial as soon
// as the scene starts. The map loads it; the callbacks it left with the advertising manager take it from there.
#pragma once

namespace eng {
class World;
}
class ContentDatabase;
class StartAd;

class IntermediateAdScene {
public:
    // Builds into the world's current scene; returns the scene's StartAd.
    static StartAd& Build(eng::World& world, const ContentDatabase& content);
    // Registers the builder under the scene's name.
    static void Register(eng::World& world, const ContentDatabase& content);
};

// The one line the cloud save service has for the player about a damaged or unusable save, drawn across the
// top of the screen over the loading cover and the tower for showSeconds of play, then removed. It never takes
// a touch, and it survives the scene loads of start-up.
#pragma once

#include <string>

#include "engine/Component.h"

namespace eng {
class World;
}

class SaveNoticeBanner : public eng::ComponentBase<SaveNoticeBanner> {
public:
    static constexpr const char* kObjectName = "Save Notice";

    float showSeconds = 15;
    float shownFor = 0;

    // Builds the banner with `line` in `world`; null (and nothing built) for an empty line.
    static SaveNoticeBanner* Show(eng::World& world, const std::string& line);

    void Update() override;
};

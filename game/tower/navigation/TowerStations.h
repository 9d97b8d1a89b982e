// The tower's stations by number: their names, titles and screens. Once a station's camera has arrived its
// screen opens; when the player closes that screen the camera goes back to the rail. The rail view's caption
// names the station in front of the camera, and the arrows glide to the next one along the rail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"

namespace eng {
class Text;
class World;
}  // namespace eng

class TowerStations : public Singleton<TowerStations> {
public:
    struct Station {
        std::string name;        // "brewing"; the tower screen it opens has the same name unless `screen` says
        std::string title;       // "Brewing Table"
        std::string screen;      // the registered tower screen, "" for none
        int32_t index = 0;       // the navigation's station number
        float railPosition = 0;  // where the rail faces it
    };
    static constexpr const char* kRail = "rail";
    static constexpr float kGlideTime = 0.3f;

    std::vector<Station> stations;  // in rail order
    eng::Ref<eng::Text> m_StationTitle;
    eng::Ref<eng::Text> m_StationHint;
    std::vector<eng::ObjRef> m_SpotMarks;  // the glowing marks over the spots; they breathe while shown
    std::vector<eng::ObjRef> m_Flames;     // the room's candles; they flicker
    // Each station's picture, in the order of `stations`; the one the rail faces goes on the outline layer.
    std::vector<eng::ObjRef> m_StationPictures;

    const Station* Find(const std::string& name) const;
    const Station* ByIndex(int32_t index) const;
    // The station the rail camera faces most squarely.
    const Station* Nearest(float railPosition) const;
    // The station shown or being blended to, "rail" on the rail view.
    std::string SpotName() const;

    // Opens station `index`'s screen (the navigation calls it once the camera has arrived).
    void OpenStation(int32_t index);
    // Goes to the station in front of the camera, or to `name`.
    void Visit();
    void Visit(const std::string& name);
    // Glides the rail to the next station left (-1) or right (+1) of the one faced.
    void Turn(int direction);
    // Puts the rail camera in front of `name` at once (tools); false for an unknown name.
    bool Face(const std::string& name);

    // The station names in rail order, joined by ", " (for messages).
    std::string Names() const;

    void Update() override;

private:
    void GlideTo(float railPosition);
    void MarkInView(const Station* inView);

    bool screenSeen_ = false;  // the open station's screen has been open since the camera arrived
    TaskRef glide_;
};

// The settings as the player changes them: one row per setting, each a button that turns it on or off and says
// which it is. The same panel is the tower's settings screen and the battle's pause. Sound is the mute the
// sound desk keeps ("AudioMuted"); the others are the record SettingsStore keeps. Rows are named
// "SettingSound", "SettingColourSafe", "SettingLeftHanded", "SettingSlowWhileTracing", "SettingLargeText".
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

class SettingsPanel : public eng::ComponentBase<SettingsPanel> {
public:
    enum class Row { kSound, kColourSafe, kLeftHanded, kSlowWhileTracing, kLargeText };
    static constexpr size_t kRows = 5;

    // The rows under `parent`, filling its width from `top` (canvas units below its top edge) down.
    static SettingsPanel& Build(eng::World& world, eng::GameObject* parent, float top);

    // The row's button name and what it says.
    static const char* ButtonName(Row row);
    static const char* Label(Row row);
    static bool IsOn(Row row);
    static void Toggle(Row row);

    void Update() override;

private:
    std::array<eng::Ref<eng::Text>, kRows> states_;
};

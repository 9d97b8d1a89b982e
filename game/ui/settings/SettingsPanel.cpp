/*
 * Builds one button per entry of a constant table and polls the stored state to paint the rows. A
 * click goes to Toggle, which changes the mute or the settings record; the next Update reads it
 * back through IsOn and repaints. The panel keeps no on/off state of its own, so a change made
 * elsewhere shows up by the same path.
 */
#include "game/ui/settings/SettingsPanel.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/fx/AudioManager.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/SettingsStore.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/WidgetParts.h"

namespace {

using widgets::Caption;
using widgets::Picture;
using widgets::Widget;

struct SettingsRowText {
    const char* button;
    const char* label;
    bool PlayerSettings::*flag;  // null: the sound
};

// Indexed by Row's numeric value, as states_ is, so the entries must stay in the enum's order and
// number kRows.
constexpr SettingsRowText kSettingsRowTexts[SettingsPanel::kRows] = {
    {"SettingSound", "Sound", nullptr},
    {"SettingColourSafe", "Colour-safe elements", &PlayerSettings::colourSafe},
    {"SettingLeftHanded", "Left-handed battle", &PlayerSettings::leftHanded},
    {"SettingSlowWhileTracing", "Drawing slows enemies", &PlayerSettings::slowWhileTracing},
    {"SettingLargeText", "Larger text", &PlayerSettings::largeText},
};

const SettingsRowText& SettingsRowOf(SettingsPanel::Row row) { return kSettingsRowTexts[static_cast<size_t>(row)]; }

// Rows tall enough to be a thumb's target on the smallest phone, the text large enough to read there.
constexpr float kSettingsRowHeight = 192;
constexpr float kSettingsRowGap = 24;
constexpr int kSettingsLabelSize = 52;
const eng::Color kSettingsRowBacking{0.30f, 0.19f, 0.11f, 1};
const eng::Color kSettingOnBacking{0.85f, 0.6f, 0.22f, 1};
const eng::Color kSettingOffBacking{0.16f, 0.1f, 0.06f, 1};

// With an AudioManager alive the change goes through it; without one the flag is written and saved
// here, so the choice is still stored.
void SetSoundMuted(bool muted) {
    if (AudioManager* audio = AudioManager::Instance()) return audio->SetMuted(muted);
    CloudVariables::SetAudioMuted(muted);
    CloudVariables::Save();
}

}  // namespace

const char* SettingsPanel::ButtonName(Row row) { return SettingsRowOf(row).button; }
const char* SettingsPanel::Label(Row row) { return SettingsRowOf(row).label; }

bool SettingsPanel::IsOn(Row row) {
    const SettingsRowText& t = SettingsRowOf(row);
    // The sound row shows the opposite of the stored flag: muted reads as off.
    if (!t.flag) return !AudioManager::Muted();
    return SettingsStore::Current().*t.flag;
}

void SettingsPanel::Toggle(Row row) {
    const SettingsRowText& t = SettingsRowOf(row);
    if (!t.flag) return SetSoundMuted(!AudioManager::Muted());
    // Changes one flag in a copy and stores the whole record, so the other settings keep their
    // values.
    PlayerSettings settings = SettingsStore::Current();
    settings.*t.flag = !(settings.*t.flag);
    SettingsStore::Store(settings);
    // Applies the scale at once instead of waiting for a SettingsApplier's next update.
    if (eng::World* world = eng::World::CurrentOrNull()) world->textScale = settings.TextScale();
}

SettingsPanel& SettingsPanel::Build(eng::World& world, eng::GameObject* parent, float top) {
    eng::GameObject* list = Widget(world, "SettingsRows", parent, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-80, 0}});
    auto& panel = list->AddComponent<SettingsPanel>();
    for (size_t i = 0; i < kRows; ++i) {
        const auto row = static_cast<Row>(i);
        // Rows step down by 192 + 24 = 216 units: row 0 sits at 0, row 1 at -216, row 4 at -864.
        const float y = -static_cast<float>(i) * (kSettingsRowHeight + kSettingsRowGap);
        eng::GameObject* button =
            Widget(world, ButtonName(row), list, {{0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, kSettingsRowHeight}});
        Picture(button, kSettingsRowBacking, true);
        // The listener holds only the row's value and Toggle is static, so it keeps no pointer to
        // the panel.
        button->AddComponent<eng::Button>().onClick.AddListener([row] { Toggle(row); });
        // The label runs from 32 units inside the left edge to 230 short of the right. The pill
        // takes the last 224 (200 wide, 24 in), which leaves a gap of 6; widen one and the other
        // must shrink.
        auto& label = Caption(Widget(world, std::string(ButtonName(row)) + "Label", button,
                                     {{0, 0}, {1, 1}, {0, 0.5f}, {32, 0}, {-262, -20}}),
                              Label(row), kSettingsLabelSize, palette::kPale);
        label.alignment = eng::TextAnchor::MiddleLeft;
        eng::GameObject* pill = Widget(world, std::string(ButtonName(row)) + "State", button,
                                       {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {200, 130}});
        Picture(pill, kSettingOffBacking);
        panel.states_[i] = &Caption(pill, "", kSettingsLabelSize, palette::kPale);
    }
    // Fills in the empty captions now, so the rows are right before the first frame's update.
    panel.Update();
    return panel;
}

void SettingsPanel::Update() {
    for (size_t i = 0; i < kRows; ++i) {
        eng::Text* state = states_[i].get();
        if (!state) continue;
        const bool on = IsOn(static_cast<Row>(i));
        state->text = on ? "On" : "Off";
        state->color = on ? palette::kInk : palette::kPale;
        // The backing is looked up on the text's own object, because Picture and Caption were both
        // given the pill.
        if (auto* pill = state->gameObject().GetComponent<eng::Image>())
            pill->color = on ? kSettingOnBacking : kSettingOffBacking;
    }
}

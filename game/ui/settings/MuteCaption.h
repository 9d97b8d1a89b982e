// Keeps a sound control's caption (or its icon) on the one mute the game keeps ("AudioMuted"), whichever control
// changed it: the battle's sound switch, the settings' Sound row or another device's save.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class MuteCaption : public eng::ComponentBase<MuteCaption> {
public:
    eng::Ref<eng::Text> caption;
    std::string soundOn = "Sound: On";
    std::string soundOff = "Sound: Off";
    eng::Ref<eng::Image> icon;
    const eng::Sprite* iconOn = nullptr;
    const eng::Sprite* iconOff = nullptr;

    void Update() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;
};

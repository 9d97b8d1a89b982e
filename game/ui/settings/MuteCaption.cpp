#include "game/ui/settings/MuteCaption.h"

#include "game/fx/AudioManager.h"

void MuteCaption::Update() {
    if (eng::Text* text = caption.get()) text->text = AudioManager::Muted() ? soundOff : soundOn;
}

void MuteCaption::OnInstantiated(const eng::InstantiateMap& map) { Remap(caption, map); }

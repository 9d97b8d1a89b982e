/*
 * Polls the mute on each update and rewrites the caption, but swaps the icon only when its sprite
 * differs; either reference may be unset.
 */
#include "game/ui/settings/MuteCaption.h"

#include "game/fx/AudioManager.h"
#include "game/ui/WidgetParts.h"

void MuteCaption::Update() {
    const bool muted = AudioManager::Muted();
    if (eng::Text* text = caption.get()) text->text = muted ? soundOff : soundOn;
    if (eng::Image* image = icon.get(); image && image->sprite != (muted ? iconOff : iconOn))
        widgets::SetSprite(icon, muted ? iconOff : iconOn);
}

void MuteCaption::OnInstantiated(const eng::InstantiateMap& map) {
    Remap(caption, map);
    Remap(icon, map);
}

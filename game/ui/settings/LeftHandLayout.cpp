/*
 * Compares the setting with its own flag each frame and flips the listed rects only when they
 * differ.
 */
#include "game/ui/settings/LeftHandLayout.h"

#include "game/progress/SettingsStore.h"

void LeftHandLayout::Mirror(eng::RectTransform& rect) {
    // Saved because the next line overwrites it: anchors 0.2 to 0.5 become 0.5 to 0.8.
    const float minX = rect.anchorMin.x;
    rect.anchorMin.x = 1 - rect.anchorMax.x;
    rect.anchorMax.x = 1 - minX;
    rect.pivot.x = 1 - rect.pivot.x;
    rect.anchoredPosition.x = -rect.anchoredPosition.x;
}

void LeftHandLayout::Start() { Update(); }

void LeftHandLayout::Update() {
    if (SettingsStore::Current().leftHanded == mirrored_) return;
    // Mirroring twice restores a rect, so the same pass serves both directions.
    mirrored_ = !mirrored_;
    for (const eng::Ref<eng::RectTransform>& ref : mirrored)
        if (eng::RectTransform* rect = ref.get()) Mirror(*rect);
}

void LeftHandLayout::OnInstantiated(const eng::InstantiateMap& map) {
    for (eng::Ref<eng::RectTransform>& ref : mirrored) Remap(ref, map);
}

/*
 * Keeps one named screen at a time on a shared canvas layer. Installing the layer stores pointers
 * to the content and the rows; opening a name looks up its row, closes the current screen, calls
 * the row's builder and then adds the close button and fade. The open screen and its name are
 * recorded together, and closing clears both. Notes are kept apart from that state, so switching
 * screens leaves them intact.
 */
#include "game/ui/TowerScreens.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/runtime/TouchInput.h"
#include "game/ui/FadeIn.h"
#include "game/ui/PanelGhost.h"
#include "game/ui/WidgetParts.h"

namespace {

const eng::Color kVeil{0.09f, 0.06f, 0.05f, 1};  // the tower screens' own dark backing

// A finished screen's own close control sits top-right, the same on every station.
void AddCloseButton(eng::World& world, eng::GameObject* screen) {
    eng::GameObject* close = widgets::Placed(world.CreateObject(TowerScreens::kCloseButton, screen),
                                             {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {192, 192}});
    widgets::Picture(close, {0.55f, 0.2f, 0.16f, 1}, true);
    widgets::Caption(widgets::Placed(world.CreateObject("CloseLabel", close), widgets::Stretch()), "X", 64,
                     {1.0f, 0.93f, 0.8f, 1});
    // Looks the layer up again at click time through the world, so the button holds no pointer to
    // the layer or screen.
    close->AddComponent<eng::Button>().onClick.AddListener([w = &world] { TowerScreens::Close(*w); });
}

}  // namespace

TowerScreens& TowerScreens::Install(eng::World& world, const ContentDatabase& content,
                                    const std::vector<TowerScreen>& screens) {
    // A second call returns the existing layer with its first content and rows; the new arguments
    // are ignored.
    if (TowerScreens* existing = world.FindFirst<TowerScreens>()) return *existing;
    eng::GameObject* layer = widgets::Placed(world.CreateObject("Tower Screens"), widgets::Stretch());
    widgets::PortraitCanvas(layer, kSortingOrder);
    auto& layerScreens = layer->AddComponent<TowerScreens>();
    // Only the address is kept, so the content must outlive the layer, as the rows must.
    layerScreens.content = &content;
    layerScreens.screens_ = &screens;
    // The stations take drags (an ingredient to the cauldron): the tower needs the touch dispatcher.
    if (!world.FindFirst<TouchInput>()) world.CreateObject("TouchInput", layer)->AddComponent<TouchInput>();
    return layerScreens;
}

eng::GameObject* TowerScreens::Open(eng::World& world, const std::string& name) {
    TowerScreens* layer = world.FindFirst<TowerScreens>();
    const TowerScreen* row = layer ? layer->Row(name) : nullptr;
    // Tested before closing anything, so an unknown name leaves the current screen open. A builder
    // that returns null comes too late for that: the old screen is already gone.
    if (!row || !layer->content) return nullptr;
    Close(world);
    eng::GameObject* screen = row->build(world, &layer->gameObject(), *layer->content);
    if (!screen) return nullptr;
    if (auto* rt = screen->GetComponent<eng::RectTransform>()) rt->safeAreaForChildren = true;
    AddCloseButton(world, screen);
    // Every station's screen arrives and leaves with the same short fade.
    const eng::Image* backing = screen->GetComponent<eng::Image>();
    FadeIn::Cover(*screen, backing ? backing->color.WithAlpha(1) : kVeil);
    layer->open_ = screen;
    layer->openName_ = name;
    return screen;
}

void TowerScreens::Close(eng::World& world) {
    TowerScreens* layer = world.FindFirst<TowerScreens>();
    if (!layer) return;
    if (eng::GameObject* screen = layer->open_.get()) {
        // Must come before the screen is deactivated and destroyed, while it is still whole.
        PanelGhost::Leave(*screen, &layer->gameObject());
        // Disabled at once, so the screen's closing steps run now; the object goes at the frame's end.
        screen->SetActive(false);
        world.Destroy(screen);
    }
    // Cleared now although the object lasts until the frame's end, so a second close in the same
    // frame finds nothing to destroy.
    layer->open_ = nullptr;
    layer->openName_.clear();
}

std::string TowerScreens::OpenName(eng::World& world) {
    TowerScreens* layer = world.FindFirst<TowerScreens>();
    return layer && layer->open_.get() ? layer->openName_ : std::string();
}

void TowerScreens::Note(const std::string& key, const eng::Json& value) {
    TowerScreens* layer = Instance();
    if (!layer) return;
    // A new key starts as a non-array and becomes one here: noting 1, then 2 under "brewed" gives
    // [1, 2].
    eng::Json& list = layer->notes_[key];
    if (!list.is_array()) list = eng::Json::array();
    list.push_back(value);
}

const TowerScreen* TowerScreens::Row(const std::string& name) const {
    if (!screens_) return nullptr;
    // Compares text exactly; with duplicate names the first row wins.
    for (const TowerScreen& row : *screens_)
        if (name == row.name) return &row;
    return nullptr;
}

void TowerScreens::OnDestroy() {
    open_ = nullptr;
    openName_.clear();
}

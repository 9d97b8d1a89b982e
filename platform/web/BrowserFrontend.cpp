// The desktop frontend's interface (platform/sdl/SdlPlatform.h) met by a browser page, so that `runes play`'s own
// session set-up runs unchanged in the phone build: the frame loop runs on the browser's animation frames, touches
// and pointer events become the shared pointer code's events, page visibility is the focus, and the shared scene
// drawer draws through the page's WebGL drawer. The loop never returns: the page is the session.
#include "platform/web/BrowserFrontend.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/World.h"
#include "engine/ui/ButtonPresser.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIHitTest.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/KeyboardText.h"
#include "platform/sdl/PointerInput.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/web/BrowserImports.h"
#include "services/CloudSaveService.h"

namespace plat {

namespace {

constexpr float kLongestFrame = 0.1f;  // after a stall the game slows down instead of jumping ahead
constexpr const char* kCanvas = "#canvas";

struct Page {
    eng::World* world = nullptr;
    PointerInput* pointer = nullptr;
    KeyboardText* keyboard = nullptr;
    std::function<void()> afterStep;
    std::function<void(const eng::World&)> watcher;
    double last = 0;
    int cssW = 0, cssH = 0;
    std::vector<eng::AudioEvent> earlySounds;
    int deviceKeys = 0;  // the screen keyboard asked for: a KeyboardMode
};

Page& ThePage() {
    static Page page;
    return page;
}

SDL_Event FingerEvent(Uint32 type, const EmscriptenTouchPoint& t, int cssW, int cssH) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.fingerId = t.identifier;
    e.tfinger.x = static_cast<float>(t.targetX) / static_cast<float>(std::max(1, cssW));
    e.tfinger.y = static_cast<float>(t.targetY) / static_cast<float>(std::max(1, cssH));
    return e;
}

// What the page's keyboard box is asked for: 0 no keyboard, 1 text, 2 a passphrase.
int KeyboardMode(const eng::InputField* field) {
    if (!field || !field->deviceKeyboard) return 0;
    return field->secret ? 2 : 1;
}

// A lift on a field that types with the phone's keyboard raises that keyboard from the lift's own handler: a phone
// raises it only for a focus given while the finger acts, not from the frame that focuses the field afterwards, and
// this also brings it back when the player put it away and taps the field again.
void RaiseKeyboardUnder(Page& page, const EmscriptenTouchPoint& t) {
    const eng::Input& input = page.world->input;
    const float x = static_cast<float>(t.targetX) / static_cast<float>(std::max(1, page.cssW));
    const float y = static_cast<float>(t.targetY) / static_cast<float>(std::max(1, page.cssH));
    const eng::Vec2 at{x * static_cast<float>(input.screenWidth), (1 - y) * static_cast<float>(input.screenHeight)};
    for (eng::GameObject* obj = eng::UIHitTest::TopAt(*page.world, at); obj;) {
        if (const auto* field = obj->GetComponent<eng::InputField>(); field && field->interactable) {
            if (const int mode = KeyboardMode(field)) runes_device_keyboard(page.deviceKeys = mode);
            return;
        }
        if (obj->GetComponent<eng::Canvas>()) return;
        eng::Transform* up = obj->transform().parent();
        obj = up ? &up->gameObject() : nullptr;
    }
}

// The page is one player's session: these run on the page's one thread, between frames.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
    Page& page = ThePage();
    // A cancelled touch (the browser took the gesture) must not end as a lift, which could tap.
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        page.pointer->CancelAll();
        return EM_TRUE;
    }
    const Uint32 kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? SDL_FINGERDOWN
                        : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? SDL_FINGERMOTION
                                                             : SDL_FINGERUP;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged) continue;
        page.pointer->Handle(FingerEvent(kind, t, page.cssW, page.cssH));
        if (kind == SDL_FINGERUP) RaiseKeyboardUnder(page, t);
    }
    return EM_TRUE;  // no scrolling, zooming or made-up mouse events
}

// Moves and releases are followed over the whole page, so a drag that leaves the canvas still ends; positions are
// taken from the canvas's corner, as the window's are on the desktop.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    int origin[2] = {0, 0};
    runes_canvas_origin(origin);
    const Sint32 x = static_cast<Sint32>(event->clientX) - origin[0],
                 y = static_cast<Sint32>(event->clientY) - origin[1];
    SDL_Event e{};
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.state = (event->buttons & 1) ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = event->button == 0 ? SDL_BUTTON_LEFT : 3;
        e.button.x = x;
        e.button.y = y;
    }
    return ThePage().pointer->Handle(e) ? EM_TRUE : EM_FALSE;
}

// Typing on a keyboard while a text field is focused: printable keys become text, backspace and enter act.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void*) {
    Page& page = ThePage();
    if (!page.keyboard || !SDL_IsTextInputActive()) return EM_FALSE;
    SDL_Event e{};
    const std::string key = event->key;
    if (key == "Backspace" || key == "Enter") {
        e.key.type = SDL_KEYDOWN;
        e.key.keysym.sym = key == "Enter" ? SDLK_RETURN : SDLK_BACKSPACE;
    } else if (!event->ctrlKey && !event->metaKey && !event->altKey && !key.empty() &&
               key.size() < sizeof(e.text.text) && (key.size() == 1 || (static_cast<unsigned char>(key[0]) & 0x80))) {
        // A key name of one character (ASCII or one UTF-8 sequence) is the character typed; "Shift", "F1"... are not.
        e.text.type = SDL_TEXTINPUT;
        std::copy(key.begin(), key.end(), e.text.text);
    } else {
        return EM_FALSE;
    }
    return page.keyboard->Handle(e) ? EM_TRUE : EM_FALSE;
}

// The screen keyboard is asked for only while a field without on-screen keys of the game's own is focused.
void FollowDeviceKeyboard(Page& page) {
    const int wanted = KeyboardMode(eng::InputField::Focused(*page.world));
    if (wanted == page.deviceKeys) return;
    page.deviceKeys = wanted;
    runes_device_keyboard(wanted);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Page& page = ThePage();
    const bool shown = !event->hidden;
    if (!shown) page.pointer->CancelAll();
    page.world->SetFocus(shown);
    // No frame may come while the page is hidden: what the focus loss asked to save is written now.
    if (!shown) {
        if (svc::CloudSaveService* s = svc::CloudSaveService::Current(); s && s->SavePending()) s->FlushNow();
        runes_storage_sync();
    }
    page.last = emscripten_get_now() / 1000.0;
    return EM_FALSE;
}

}  // namespace

void WatchEachFrame(std::function<void(const eng::World&)> watcher) { ThePage().watcher = std::move(watcher); }

SdlPlatform::SdlPlatform(eng::World& world, const ContentDatabase& content, WindowOptions options)
    : world_(world),
      content_(content),
      options_(std::move(options)),
      pointer_(std::make_unique<PointerInput>()),
      keyboard_(std::make_unique<KeyboardText>(world)) {}

SdlPlatform::~SdlPlatform() = default;

bool SdlPlatform::Open(std::string*) {
    Page& page = ThePage();
    page.world = &world_;
    page.pointer = pointer_.get();
    page.keyboard = keyboard_.get();
    renderer_ = BrowserRenderer();
    scene_ = std::make_unique<SceneRenderer>(renderer_, content_);
    // Making every sound takes longer than a first frame may: they are made right after it, and what the game
    // played until then is played into the mixer then (no browser lets a page sound before the first touch anyway).
    if (options_.sound) world_.audio.output = [](const eng::AudioEvent& e) { ThePage().earlySounds.push_back(e); };
    world_.SetRealClock([] { return emscripten_get_now() / 1000.0; });
    eng::ButtonPresser::Install(world_);
    UpdateSizes();
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &OnMouse);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &OnVisibility);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKey);
    return true;
}

void SdlPlatform::UpdateSizes() {
    int sizes[4] = {0, 0, 0, 0};
    runes_canvas_sizes(sizes);
    Page& page = ThePage();
    page.cssW = std::max(1, sizes[0]);
    page.cssH = std::max(1, sizes[1]);
    world_.input.screenWidth = std::max(1, sizes[2]);
    world_.input.screenHeight = std::max(1, sizes[3]);
    // The interface is judged in the page's own pixels, and keeps clear of what the device reserves.
    const float devicePerCss = static_cast<float>(world_.input.screenWidth) / static_cast<float>(page.cssW);
    world_.input.pixelsPerPoint = devicePerCss;
    float insets[4] = {0, 0, 0, 0};
    runes_safe_insets(insets);
    world_.input.safeInsets = {insets[0] * devicePerCss, insets[1] * devicePerCss, insets[2] * devicePerCss,
                               insets[3] * devicePerCss};
    pointer_->SetSizes(page.cssW, page.cssH, world_.input.screenWidth, world_.input.screenHeight);
}

// One animation frame of the page: the same steps as the desktop loop's body.
void SdlPlatform::PollEvents(bool&) {
    Page& page = ThePage();
    UpdateSizes();
    const double now = emscripten_get_now() / 1000.0;
    const float dt = std::clamp(static_cast<float>(now - page.last), 0.0f, kLongestFrame);
    page.last = now;
    pointer_->Fill(world_.input, dt);
    world_.Step(dt);
    keyboard_->Follow();
    FollowDeviceKeyboard(page);
    ++frames_;
    if (page.afterStep) page.afterStep();
    if (page.watcher) page.watcher(world_);
    scene_->Render(world_);
    BrowserPresent();
    if (runes_storage_changed()) runes_storage_sync();
    if (frames_ == 1 && options_.sound && !audio_) {
        world_.audio.output = nullptr;
        audio_ = std::make_unique<AudioOutput>(world_, content_);
        if (world_.audio.output)
            for (const eng::AudioEvent& e : page.earlySounds) world_.audio.output(e);
        page.earlySounds.clear();
    }
}

// The page has no screenshot key: the browser takes its own.
void SdlPlatform::SaveScreenshot() { screenshotRequested_ = false; }

void SdlPlatform::Run(const std::function<void()>& afterStep) {
    Page& page = ThePage();
    page.afterStep = afterStep;
    page.last = emscripten_get_now() / 1000.0;
    std::cout << "page: the game runs after " << emscripten_get_now() << " ms" << std::endl;
    // Paced by the browser's animation frames; never returns, so everything the caller set up stays alive.
    emscripten_set_main_loop_arg(
        [](void* self) {
            bool unused = true;
            static_cast<SdlPlatform*>(self)->PollEvents(unused);
        },
        this, 0, EM_TRUE);
}

}  // namespace plat

// What the screen keyboard typed since the last call: `text` (UTF-8), after `backspaces` characters removed.
extern "C" EMSCRIPTEN_KEEPALIVE void runes_web_type(const char* text, int backspaces) {
    plat::Page& page = plat::ThePage();
    eng::InputField* field = page.world ? eng::InputField::Focused(*page.world) : nullptr;
    if (!field) return;
    for (int i = 0; i < backspaces; ++i) field->Backspace();
    if (text && *text) field->Type(text);
}

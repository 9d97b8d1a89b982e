/*
 * Opens an SDL window, ties it to the world and runs the game frame by frame until the player or
 * the game ends it. Open has to succeed before Run, because the loop uses the window, renderer and
 * scene without testing them. In each frame, events reach the pointer and keyboard helpers first,
 * the world then steps on that input, and only afterwards is the result drawn and presented. The
 * world's input sizes are kept in renderer pixels, so drawing, screenshots and layout share one
 * measure.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/ButtonPresser.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/KeyboardText.h"
#include "platform/sdl/PointerInput.h"
#include "platform/sdl/SceneRenderer.h"

namespace plat {

namespace {
constexpr int kDefaultFrameRate = 60;
constexpr float kLongestFrame = 0.1f;  // after a stall the game slows down instead of jumping ahead
}  // namespace

SdlPlatform::SdlPlatform(eng::World& world, const ContentDatabase& content, WindowOptions options)
    : world_(world), content_(content), options_(std::move(options)), pointer_(std::make_unique<PointerInput>()),
      keyboard_(std::make_unique<KeyboardText>(world)) {}

// The scene was given the renderer, so it goes before the renderer does; left to the members' own
// destruction it would outlive it. Null checks cover an Open that stopped halfway or was never
// called.
SdlPlatform::~SdlPlatform() {
    audio_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL keeps helpers of its own (the desktop bus connection) until it is shut down as a whole.
    if (ownsVideo_) SDL_Quit();
}

bool SdlPlatform::Open(std::string* error) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // Naming a driver in SDL_VIDEODRIVER skips both display checks, so an invisible driver can
    // still be chosen on purpose. An empty value counts as not set.
    const bool asked = chosen && *chosen;
    // SDL would fall back to an invisible window; a player without a screen is better told so at once.
    if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (error) *error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    // Video that is already running is used as it is and left running at the end; only a start
    // made here sets ownsVideo_ and leads to SDL_Quit.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = std::string("no display available (") + SDL_GetError() + ")";
            return false;
        }
        ownsVideo_ = true;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!asked && (driver == "offscreen" || driver == "dummy")) {
        if (error) *error = "no display available (only SDL's invisible " + driver + " driver could start)";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(64, options_.width), std::max(64, options_.height), flags);
    if (!window_) {
        if (error) *error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The software fallback does not ask for vsync, so the wait at the end of each frame in Run
    // sets the pace.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        if (error) *error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
        return false;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_, content_);
    if (options_.sound) audio_ = std::make_unique<AudioOutput>(world_, content_);
    world_.SetRealClock([] {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    });
    eng::ButtonPresser::Install(world_);
    // Sizes are needed before the first Step, as no size event need have arrived by then.
    UpdateSizes();
    return true;
}

// Window size and renderer output differ on high-density screens. The pointer gets both so it can
// relate one to the other, while the world sees output pixels, at least 1 each way.
void SdlPlatform::UpdateSizes() {
    int ww = 0, wh = 0, rw = 0, rh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &rw, &rh);
    world_.input.screenWidth = std::max(1, rw);
    world_.input.screenHeight = std::max(1, rh);
    pointer_->SetSizes(ww, wh, rw, rh);
}

void SdlPlatform::PollEvents(bool& running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // An event taken by the pointer or the keyboard helper stops here, so a key consumed as
        // typed text does not also quit or take a screenshot.
        if (pointer_->Handle(e)) continue;
        if (keyboard_->Handle(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) running = false;
                if (e.key.keysym.sym == SDLK_F12) screenshotRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSizes();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        world_.SetFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A release that happens while another window has the focus may not arrive
                        // here, so held presses are dropped now.
                        pointer_->CancelAll();
                        world_.SetFocus(false);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

void SdlPlatform::SaveScreenshot() {
    // Cleared first, so a failed read or write is reported once and not tried again every frame.
    screenshotRequested_ = false;
    RgbaImage image;
    image.width = world_.input.screenWidth;
    image.height = world_.input.screenHeight;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4) != 0) {
        eng::LogWarning(std::string("frontend: cannot read the window back: ") + SDL_GetError());
        return;
    }
    // Every fourth byte is alpha; setting it to 255 keeps the saved picture opaque whatever
    // blending left there.
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    const std::string path = "runes-screenshot-" + std::to_string(frames_) + ".png";
    std::string error;
    if (PngWriter::Write(path, image, &error))
        eng::LogWarning("frontend: screenshot written to " + path);
    else
        eng::LogWarning("frontend: " + error);
}

void SdlPlatform::Run(const std::function<void()>& afterStep) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running) {
        PollEvents(running);
        if (!running || world_.quitRequested()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stall of 0.5 s still steps the world by 0.1 s. The rest is dropped, not caught up
        // later, because `last` has already moved on.
        const float dt =
            std::clamp(static_cast<float>(static_cast<double>(now - last) / frequency), 0.0f, kLongestFrame);
        last = now;
        pointer_->Fill(world_.input, dt);
        world_.Step(dt);
        keyboard_->Follow();
        ++frames_;
        if (afterStep) afterStep();
        scene_->Render(world_);
        // The pixels have to be read between Render and Present, since the back buffer's content
        // is undefined once presented.
        if (screenshotRequested_) SaveScreenshot();
        SDL_RenderPresent(renderer_);
        // Vsync paces most displays; without it (or above the target rate) wait out the rest of the frame.
        const int rate = world_.time.targetFrameRate > 0 ? world_.time.targetFrameRate : kDefaultFrameRate;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        const double budget = 1.0 / rate;
        // At 60 frames a second the budget is 16.67 ms; a frame that took 10 ms leaves 6.67, cut
        // to a 6 ms delay. `spent` includes the wait for vsync inside Present.
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    // Reached from both exits, whether the window was closed or the world itself asked to quit.
    world_.Quit();
}

}  // namespace plat

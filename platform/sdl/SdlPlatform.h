// The desktop frontend: a resizable portrait window, the frame loop at the target frame rate, the mouse or a
// touch screen as the finger, focus changes, sound, and drawing after every World::Step. Closing the window
// (or Escape, or SIGTERM) ends the loop cleanly through World::Quit, which runs the last save. F12 saves a
// screenshot of the window into the working folder.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {
class World;
}
class ContentDatabase;

struct SDL_Window;
struct SDL_Renderer;

namespace plat {

class AudioOutput;
class PointerInput;
class KeyboardText;
class SceneRenderer;

struct WindowOptions {
    int width = 540;  // portrait phone proportions
    int height = 960;
    bool fullscreen = false;
    bool sound = true;
    std::string title = "Rune Tower";
};

class SdlPlatform {
public:
    SdlPlatform(eng::World& world, const ContentDatabase& content, WindowOptions options);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Opens the window; false with a one-line reason when there is no display to open it on.
    bool Open(std::string* error);
    // Runs frames until the player closes the window. `afterStep` runs after each World::Step, before drawing.
    void Run(const std::function<void()>& afterStep = nullptr);
    long frames() const { return frames_; }

private:
    void PollEvents(bool& running);
    void UpdateSizes();
    void SaveScreenshot();  // F12: the window as it is now, as a PNG in the working folder

    eng::World& world_;
    const ContentDatabase& content_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<PointerInput> pointer_;
    std::unique_ptr<KeyboardText> keyboard_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<AudioOutput> audio_;
    bool ownsVideo_ = false;
    bool screenshotRequested_ = false;
    long frames_ = 0;
};

}  // namespace plat

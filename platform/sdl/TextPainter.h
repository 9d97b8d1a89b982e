// Draws interface text with SDL2_ttf in the game's fonts (DejaVu Sans from Debian's fonts-dejavu-core), with a
// dark edge so captions stay legible over any picture. Fonts are opened once per pixel size; rendered strings
// are kept while they are drawn and dropped a while after they stop being drawn.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace plat {

class TextPainter {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    explicit TextPainter(SDL_Renderer* renderer);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // False (and one log line) when the font file is missing: text is then left out, the game goes on.
    bool ready() const { return ready_; }
    // `rect` in pixels from the top-left; the text wraps at the rect's width and is placed by `alignment`.
    void Draw(const std::string& text, float pixelSize, eng::Color colour, const eng::Rect& rect,
              eng::TextAnchor alignment);
    // Width and height in pixels the text would take, wrapped at `wrapWidth` (0: one line).
    bool Measure(const std::string& text, float pixelSize, int wrapWidth, int* w, int* h);
    // Called once per drawn frame: forgets strings not drawn for a while.
    void EndFrame();

private:
    struct Entry {
        SDL_Texture* fill = nullptr;
        SDL_Texture* edge = nullptr;
        int w = 0, h = 0, edgeW = 0, edgeH = 0, outline = 0;
        long lastUsed = 0;
    };
    TTF_Font* Font(int px, int outline);
    Entry* Rendered(const std::string& text, int px, int wrap);

    SDL_Renderer* renderer_;
    bool ready_ = false;
    bool ownsTtf_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int>, Entry> entries_;
    long frame_ = 0;
};

}  // namespace plat

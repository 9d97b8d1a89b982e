/*
 * Turns strings into white textures once, then tints and places them on each draw. Draw measures
 * the text to decide whether it wraps, gets its textures from Rendered, and lays the fill over a
 * dark, slightly larger edge. Fonts and textures are cached in two maps; fonts stay open until
 * destruction, while EndFrame drops textures by age, counted in calls to it. The renderer must
 * outlive the painter, which destroys its textures itself.
 */
#include "platform/sdl/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace plat {

namespace {

// About two seconds at 60 frames a second, so text that blinks or briefly hides is not rendered
// again.
constexpr long kForgetAfterFrames = 120;

// 0 is left, 1 centre and 2 right; the centre anchors, and any value not listed, take the default.
int Column(eng::TextAnchor a) {
    switch (a) {
        case eng::TextAnchor::UpperLeft:
        case eng::TextAnchor::MiddleLeft:
        case eng::TextAnchor::LowerLeft:
            return 0;
        case eng::TextAnchor::UpperRight:
        case eng::TextAnchor::MiddleRight:
        case eng::TextAnchor::LowerRight:
            return 2;
        default:
            return 1;
    }
}

int Row(eng::TextAnchor a) {
    switch (a) {
        case eng::TextAnchor::UpperLeft:
        case eng::TextAnchor::UpperCenter:
        case eng::TextAnchor::UpperRight:
            return 0;
        case eng::TextAnchor::LowerLeft:
        case eng::TextAnchor::LowerCenter:
        case eng::TextAnchor::LowerRight:
            return 2;
        default:
            return 1;
    }
}

// Takes over the surface and frees it even when no texture can be made. With a null surface, `w`
// and `h` are left untouched.
SDL_Texture* ToTexture(SDL_Renderer* renderer, SDL_Surface* surface, int* w, int* h) {
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    *w = surface->w;
    *h = surface->h;
    SDL_FreeSurface(surface);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer) : renderer_(renderer) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            eng::LogWarning(std::string("frontend: fonts unavailable: ") + TTF_GetError());
            return;
        }
        ownsTtf_ = true;
    }
    // Opening one size is the test for the font file; the font stays in the cache for later use.
    ready_ = Font(16, 0) != nullptr;
    if (!ready_)
        eng::LogWarning(std::string("frontend: cannot open ") + kFontPath +
                        " (Debian package fonts-dejavu-core); text is not drawn");
}

TextPainter::~TextPainter() {
    for (auto& [key, e] : entries_) {
        if (e.fill) SDL_DestroyTexture(e.fill);
        if (e.edge) SDL_DestroyTexture(e.edge);
    }
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    // Fonts must be closed before the library shuts down, and it is shut down only if this object
    // started it.
    if (ownsTtf_) TTF_Quit();
}

TTF_Font* TextPainter::Font(int px, int outline) {
    // The outline is a setting of the open font itself, so fill and edge need separate fonts even
    // at the same size.
    const auto key = std::make_pair(px, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(kFontPath, px);
    if (font) {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    // A null result is stored too, so a size that failed to open is not tried again on every draw.
    fonts_[key] = font;
    return font;
}

bool TextPainter::Measure(const std::string& text, float pixelSize, int wrapWidth, int* w, int* h) {
    TTF_Font* font = ready_ ? Font(std::max(4, static_cast<int>(std::lround(pixelSize))), 0) : nullptr;
    if (!font) return false;
    if (wrapWidth <= 0) return TTF_SizeUTF8(font, text.c_str(), w, h) == 0;
    // The wrapped size is found by rendering the text and discarding it. Nothing is cached here,
    // so this is much dearer than the single-line case above.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrapWidth));
    if (!s) return false;
    *w = s->w;
    *h = s->h;
    SDL_FreeSurface(s);
    return true;
}

TextPainter::Entry* TextPainter::Rendered(const std::string& text, int px, int wrap) {
    const auto key = std::make_tuple(text, px, wrap);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // The edge grows with the text: 1 pixel up to size 27, 2 from size 28, 5 at size 70.
    const int outline = std::max(1, px / 14);
    TTF_Font* font = Font(px, 0);
    TTF_Font* edgeFont = Font(px, outline);
    if (!font) return nullptr;
    Entry e;
    e.outline = outline;
    // Rendered in white because the draw multiplies by the colour; one cached texture then serves
    // every colour and fade.
    const SDL_Color white{255, 255, 255, 255};
    // Wrapped lines are centred; one line is placed by the caller.
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    if (edgeFont) TTF_SetFontWrappedAlign(edgeFont, TTF_WRAPPED_ALIGN_CENTER);
    const Uint32 w = static_cast<Uint32>(std::max(0, wrap));
    e.fill = ToTexture(renderer_, TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, w), &e.w, &e.h);
    // An outlined line is wider by the outline on both sides, so its wrap width grows as well (200
    // becomes 204 with an outline of 2) to help both layers break at the same words. Without an
    // edge font the text is drawn plain.
    if (edgeFont)
        e.edge = ToTexture(renderer_,
                           TTF_RenderUTF8_Blended_Wrapped(edgeFont, text.c_str(), white,
                                                          w > 0 ? w + static_cast<Uint32>(2 * outline) : 0),
                           &e.edgeW, &e.edgeH);
    if (!e.fill) return nullptr;
    e.lastUsed = frame_;
    // The pointer stays valid while other strings are added, since map entries do not move; it
    // ends when EndFrame erases the entry.
    return &(entries_[key] = e);
}

void TextPainter::Draw(const std::string& text, float pixelSize, eng::Color colour, const eng::Rect& rect,
                       eng::TextAnchor alignment) {
    if (!ready_ || text.empty() || colour.a <= 0) return;
    const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 400);
    int lineW = 0, lineH = 0;
    if (!Measure(text, static_cast<float>(px), 0, &lineW, &lineH)) return;
    const bool needsWrap = rect.width > 0 && static_cast<float>(lineW) > rect.width;
    const bool hasBreaks = text.find('\n') != std::string::npos;
    // 0 keeps a fitting string on one line. A string with line breaks gets a width even when it
    // would fit, which sends it through the wrapped layout.
    const int wrap = (needsWrap || hasBreaks) ? std::max(1, static_cast<int>(rect.width)) : 0;
    Entry* e = Rendered(text, px, wrap);
    if (!e) return;
    const int col = Column(alignment), row = Row(alignment);
    // With a rect at 100, 200 wide, and text 80 wide, x is 100 for left, 220 for right and 160 for
    // centre. Text larger than the rect sticks out evenly when centred.
    const float x = col == 0   ? rect.x
                    : col == 2 ? rect.x + rect.width - static_cast<float>(e->w)
                               : rect.x + (rect.width - static_cast<float>(e->w)) * 0.5f;
    const float y = row == 0   ? rect.y
                    : row == 2 ? rect.y + rect.height - static_cast<float>(e->h)
                               : rect.y + (rect.height - static_cast<float>(e->h)) * 0.5f;
    const Uint8 a = static_cast<Uint8>(std::lround(eng::Clamp01(colour.a) * 255));
    if (e->edge) {
        SDL_SetTextureColorMod(e->edge, 12, 8, 18);
        SDL_SetTextureAlphaMod(e->edge, static_cast<Uint8>(a * 0.85f));
        // Shifts the edge left by its outline, plus half of any extra width beyond that. For a
        // fill of 80 and an outline of 2, an edge 84 wide starts at x - 2 and one 86 wide at x -
        // 3.
        const float ex =
            x - static_cast<float>(e->outline) - (static_cast<float>(e->edgeW - 2 * e->outline - e->w)) * 0.5f;
        SDL_FRect edge{ex, y - static_cast<float>(e->outline), static_cast<float>(e->edgeW),
                       static_cast<float>(e->edgeH)};
        SDL_RenderCopyF(renderer_, e->edge, nullptr, &edge);
    }
    SDL_SetTextureColorMod(e->fill, static_cast<Uint8>(std::lround(eng::Clamp01(colour.r) * 255)),
                           static_cast<Uint8>(std::lround(eng::Clamp01(colour.g) * 255)),
                           static_cast<Uint8>(std::lround(eng::Clamp01(colour.b) * 255)));
    SDL_SetTextureAlphaMod(e->fill, a);
    // Whole pixels keep the glyphs from being blurred by linear filtering.
    SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(e->w), static_cast<float>(e->h)};
    SDL_RenderCopyF(renderer_, e->fill, nullptr, &dst);
}

void TextPainter::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A string last drawn at frame 10 goes when the counter reaches 131. Erasing returns the
        // next entry, so the loop advances only in the other branch.
        if (frame_ - it->second.lastUsed > kForgetAfterFrames) {
            if (it->second.fill) SDL_DestroyTexture(it->second.fill);
            if (it->second.edge) SDL_DestroyTexture(it->second.edge);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace plat

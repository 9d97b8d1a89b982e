// The browser side of the SDL subset in platform/web/sdl: textures and triangles are batched here and handed to
// the page's WebGL drawer once per texture and blend change; text and sound go to the page's canvas text and Web
// Audio. Everything runs on the page's one thread, so the audio "lock" has nothing to exclude.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/web/BrowserImports.h"

// Turns SDL drawing calls into triangles of eight-float vertices collected in one shared batch. A
// drawing call first names its texture and blend with Use, then adds its corners with Push; the
// batch goes to the page when either changes, and before a clear, a clip change, an upload or the
// end of the frame. Text comes back from the page as a surface of pixels, which
// SDL_CreateTextureFromSurface makes drawable like any picture. Sound runs the other way: the page
// calls runes_web_audio_fill, which passes the request to the callback kept by
// SDL_OpenAudioDevice.
struct SDL_Renderer {
    int unused = 0;
};

// The pixels live with the page's drawer under `id`. Blend and colour are read when a copy is made
// and the colour is written into its vertices, so changing them affects later copies, not those
// already batched.
struct SDL_Texture {
    int id = 0;
    int w = 0, h = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
};

struct _TTF_Font {
    int px = 16;
    int bold = 0;
    int outline = 0;
};

namespace {

// All waiting vertices share `texture` and `blend`. `drawBlend` and `drawColour` are SDL's drawing
// state, which the next plain shape picks up; setting them leaves waiting triangles as they are.
struct Batch {
    std::vector<float> vertices;
    int texture = 0;  // 0: the drawer's plain white texture
    int blend = SDL_BLENDMODE_BLEND;
    SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
    SDL_Color drawColour{0, 0, 0, 255};
    // Starts at 1 because 0 is taken by the white texture, and only counts up, so a destroyed
    // texture's id is not handed out again.
    int nextTexture = 1;
};

Batch& TheBatch() {
    static Batch batch;
    return batch;
}

// The drawer is given the number of floats, not of vertices: one quad is 6 vertices of 8 floats,
// so 48. Texture and blend stay set afterwards, so further vertices may follow under the same
// pair.
void Flush() {
    Batch& b = TheBatch();
    if (b.vertices.empty()) return;
    runes_gl_draw(b.texture, b.blend, b.vertices.data(), static_cast<int>(b.vertices.size()));
    b.vertices.clear();
}

// Must come before the Push calls it is meant for: the old triangles have to leave under their own
// texture and blend before the pair is replaced.
void Use(int texture, int blend) {
    Batch& b = TheBatch();
    if (b.texture != texture || b.blend != blend) {
        Flush();
        b.texture = texture;
        b.blend = blend;
    }
}

// One vertex: position, colour and alpha as 0..1, then the texture coordinates. Each three in a
// row make a triangle, so callers push in multiples of three.
void Push(float x, float y, float r, float g, float bl, float a, float u, float v) {
    std::vector<float>& out = TheBatch().vertices;
    out.insert(out.end(), {x, y, r, g, bl, a, u, v});
}

constexpr float kByte = 1.0f / 255.0f;

// The corners of the part of `texture` that `src` picks, in the texture's own 0..1 coordinates: u0, v0, u1, v1.
// Without a source rectangle, the whole texture.
std::array<float, 4> SourceCorners(const SDL_Texture& texture, const SDL_Rect* src) {
    if (!src) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture.w), h = static_cast<float>(texture.h);
    // For a 64x32 texture, a source of x 16, y 8, w 32, h 16 gives 0.25, 0.25, 0.75, 0.75.
    return {static_cast<float>(src->x) / w, static_cast<float>(src->y) / h, static_cast<float>(src->x + src->w) / w,
            static_cast<float>(src->y + src->h) / h};
}

}  // namespace

namespace plat {

void BrowserPresent() { Flush(); }

SDL_Renderer* BrowserRenderer() {
    static SDL_Renderer renderer;
    return &renderer;
}

}  // namespace plat

const char* SDL_GetError() { return "the browser refused"; }

// Format and access are ignored, since pixels are RGBA throughout. The texture starts transparent,
// and the caller gives it back through SDL_DestroyTexture.
SDL_Texture* SDL_CreateTexture(SDL_Renderer*, Uint32, int, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    auto* t = new SDL_Texture;
    t->id = TheBatch().nextTexture++;
    t->w = w;
    t->h = h;
    runes_gl_texture(t->id, w, h, nullptr);
    return t;
}

// The surface stays the caller's, to be released with SDL_FreeSurface.
SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (t) SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch);
    return t;
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    // Whole textures of tightly packed rows are all the shared code uploads.
    if (!texture || rect || pitch != texture->w * 4) return -1;
    Use(0, SDL_BLENDMODE_BLEND);  // draws batched before the upload keep the texture they saw
    Flush();
    runes_gl_texture(texture->id, texture->w, texture->h, pixels);
    return 0;
}

void SDL_DestroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    // Triangles still waiting on this texture must be drawn before the drawer frees it.
    if (TheBatch().texture == texture->id) Flush();
    runes_gl_texture_free(texture->id);
    delete texture;
}

int SDL_QueryTexture(SDL_Texture* texture, Uint32* format, int* access, int* w, int* h) {
    if (!texture) return -1;
    if (format) *format = SDL_PIXELFORMAT_RGBA32;
    if (access) *access = SDL_TEXTUREACCESS_STATIC;
    if (w) *w = texture->w;
    if (h) *h = texture->h;
    return 0;
}

int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
    if (!texture) return -1;
    texture->blend = mode;
    return 0;
}

int SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode) { return texture ? 0 : -1; }

int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    if (!texture) return -1;
    texture->r = r;
    texture->g = g;
    texture->b = b;
    return 0;
}

int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 a) {
    if (!texture) return -1;
    texture->a = a;
    return 0;
}

// The pixels come from malloc on the page's side and the struct from new, so each is released in
// its own way.
void SDL_FreeSurface(SDL_Surface* surface) {
    if (!surface) return;
    std::free(surface->pixels);
    delete surface;
}

int SDL_SetRenderDrawColor(SDL_Renderer*, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    TheBatch().drawColour = {r, g, b, a};
    return 0;
}

int SDL_SetRenderDrawBlendMode(SDL_Renderer*, SDL_BlendMode mode) {
    TheBatch().drawBlend = mode;
    return 0;
}

int SDL_RenderClear(SDL_Renderer*) {
    Batch& b = TheBatch();
    // Without this, triangles batched before the clear would be drawn after it and show on top.
    Flush();
    runes_gl_clear(b.drawColour.r * kByte, b.drawColour.g * kByte, b.drawColour.b * kByte);
    return 0;
}

int SDL_RenderCopyF(SDL_Renderer*, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
    if (!texture || !dst) return -1;
    const auto [u0, v0, u1, v1] = SourceCorners(*texture, src);
    Use(texture->id, texture->blend);
    const float r = texture->r * kByte, g = texture->g * kByte, b = texture->b * kByte, a = texture->a * kByte;
    const float x0 = dst->x, y0 = dst->y, x1 = dst->x + dst->w, y1 = dst->y + dst->h;
    // Two triangles sharing the diagonal from top left to bottom right; the batch has no indices,
    // so both shared corners are written twice.
    Push(x0, y0, r, g, b, a, u0, v0);
    Push(x1, y0, r, g, b, a, u1, v0);
    Push(x1, y1, r, g, b, a, u1, v1);
    Push(x0, y0, r, g, b, a, u0, v0);
    Push(x1, y1, r, g, b, a, u1, v1);
    Push(x0, y1, r, g, b, a, u0, v1);
    return 0;
}

int SDL_RenderCopyExF(SDL_Renderer*, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                      const SDL_FPoint* center, SDL_RendererFlip flip) {
    if (!texture || !dst) return -1;
    auto [u0, v0, u1, v1] = SourceCorners(*texture, src);
    // Mirroring swaps texture coordinates and leaves the corners in place: with u0 0.25 and u1
    // 0.75, the left edge now samples 0.75.
    if (flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
    if (flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
    Use(texture->id, texture->blend);
    const float r = texture->r * kByte, g = texture->g * kByte, b = texture->b * kByte, a = texture->a * kByte;
    // `center` is an offset from the top-left corner of `dst`; null means the middle. A `dst` of x
    // 100, y 50, w 40, h 20 then turns about (120, 60).
    const float cx = dst->x + (center ? center->x : dst->w * 0.5f), cy = dst->y + (center ? center->y : dst->h * 0.5f);
    const float radians = static_cast<float>(angle) * 3.14159265f / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    auto corner = [&](float x, float y, float u, float v) {
        const float dx = x - cx, dy = y - cy;
        // With y pointing down, a positive angle turns clockwise: at 90 degrees a corner 20 to the
        // right of the centre lands 20 below it.
        Push(cx + dx * cs - dy * sn, cy + dx * sn + dy * cs, r, g, b, a, u, v);
    };
    const float x0 = dst->x, y0 = dst->y, x1 = dst->x + dst->w, y1 = dst->y + dst->h;
    corner(x0, y0, u0, v0);
    corner(x1, y0, u1, v0);
    corner(x1, y1, u1, v1);
    corner(x0, y0, u0, v0);
    corner(x1, y1, u1, v1);
    corner(x0, y1, u0, v1);
    return 0;
}

int SDL_RenderFillRectsF(SDL_Renderer* renderer, const SDL_FRect* rects, int count) {
    if (!rects || count < 0) return -1;
    for (int i = 0; i < count; ++i) SDL_RenderFillRectF(renderer, &rects[i]);
    return 0;
}

int SDL_RenderFillRectF(SDL_Renderer*, const SDL_FRect* rect) {
    Batch& b = TheBatch();
    const float r = b.drawColour.r * kByte, g = b.drawColour.g * kByte, bl = b.drawColour.b * kByte,
                a = b.drawColour.a * kByte;
    if (!rect) return -1;
    // The colour travels in the vertices, so rectangles of different colours share a batch; only
    // another blend or texture splits it.
    Use(0, b.drawBlend);
    const float x0 = rect->x, y0 = rect->y, x1 = rect->x + rect->w, y1 = rect->y + rect->h;
    Push(x0, y0, r, g, bl, a, 0, 0);
    Push(x1, y0, r, g, bl, a, 0, 0);
    Push(x1, y1, r, g, bl, a, 0, 0);
    Push(x0, y0, r, g, bl, a, 0, 0);
    Push(x1, y1, r, g, bl, a, 0, 0);
    Push(x0, y1, r, g, bl, a, 0, 0);
    return 0;
}

int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    if (!rect) return -1;
    const SDL_FRect f{static_cast<float>(rect->x), static_cast<float>(rect->y), static_cast<float>(rect->w),
                      static_cast<float>(rect->h)};
    return SDL_RenderFillRectF(renderer, &f);
}

// A one-pixel line, as a thin quad along it.
int SDL_RenderDrawLineF(SDL_Renderer*, float x1, float y1, float x2, float y2) {
    Batch& b = TheBatch();
    const float r = b.drawColour.r * kByte, g = b.drawColour.g * kByte, bl = b.drawColour.b * kByte,
                a = b.drawColour.a * kByte;
    const float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    // Half a pixel at right angles to the line, added on one side and taken off on the other. From
    // (10, 5) to (20, 5) it is (0, 0.5), so the quad spans y 4.5 to 5.5. A line of no length takes
    // a fixed offset to avoid dividing by zero.
    const float nx = len > 0 ? -dy / len * 0.5f : 0.5f, ny = len > 0 ? dx / len * 0.5f : 0;
    Use(0, b.drawBlend);
    Push(x1 + nx, y1 + ny, r, g, bl, a, 0, 0);
    Push(x2 + nx, y2 + ny, r, g, bl, a, 0, 0);
    Push(x2 - nx, y2 - ny, r, g, bl, a, 0, 0);
    Push(x1 + nx, y1 + ny, r, g, bl, a, 0, 0);
    Push(x2 - nx, y2 - ny, r, g, bl, a, 0, 0);
    Push(x1 - nx, y1 - ny, r, g, bl, a, 0, 0);
    return 0;
}

// Whole coordinates name pixels, so the ends move to pixel centres: a horizontal line at y 5 runs
// at 5.5 and its quad covers exactly row 5.
int SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    return SDL_RenderDrawLineF(renderer, static_cast<float>(x1) + 0.5f, static_cast<float>(y1) + 0.5f,
                               static_cast<float>(x2) + 0.5f, static_cast<float>(y2) + 0.5f);
}

int SDL_RenderSetClipRect(SDL_Renderer*, const SDL_Rect* rect) {
    // The clip acts on whatever is drawn from then on, so triangles batched under the old one must
    // go first.
    Flush();
    if (rect)
        runes_gl_clip(rect->x, rect->y, rect->w, rect->h);
    else
        runes_gl_clip(0, 0, -1, -1);
    return 0;
}

// As on the desktop, textured geometry takes the texture's blend mode and plain geometry the drawing one; the
// vertex colours carry all the tinting.
int SDL_RenderGeometry(SDL_Renderer*, SDL_Texture* texture, const SDL_Vertex* vertices, int numVertices,
                       const int* indices, int numIndices) {
    if (!vertices || numVertices <= 0) return -1;
    Use(texture ? texture->id : 0, texture ? texture->blend : TheBatch().drawBlend);
    auto put = [&](int i) {
        if (i < 0 || i >= numVertices) return;
        const SDL_Vertex& v = vertices[i];
        Push(v.position.x, v.position.y, v.color.r * kByte, v.color.g * kByte, v.color.b * kByte, v.color.a * kByte,
             v.tex_coord.x, v.tex_coord.y);
    };
    if (indices) {
        // Indices are expanded into plain vertices. A trailing incomplete triangle is dropped: 7
        // indices give two triangles.
        for (int k = 0; k + 2 < numIndices; k += 3) put(indices[k]), put(indices[k + 1]), put(indices[k + 2]);
    } else {
        for (int k = 0; k + 2 < numVertices; k += 3) put(k), put(k + 1), put(k + 2);
    }
    return 0;
}

// --- audio: one output, pulled by the page's audio node

namespace {
// The single output's callback; while it is set, SDL_OpenAudioDevice refuses another.
SDL_AudioCallback g_callback = nullptr;
void* g_userdata = nullptr;
}  // namespace

Uint32 SDL_WasInit(Uint32) { return 0; }
int SDL_InitSubSystem(Uint32) { return 0; }
void SDL_QuitSubSystem(Uint32) {}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char*, int, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int) {
    // Only stereo 32-bit float is taken, the layout runes_web_audio_fill passes on unconverted; 0
    // means failure.
    if (!desired || desired->format != AUDIO_F32SYS || desired->channels != 2 || g_callback) return 0;
    g_callback = desired->callback;
    g_userdata = desired->userdata;
    if (obtained) *obtained = *desired;
    return runes_audio_open(desired->freq, desired->samples) ? 1 : 0;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID, int pause_on) { runes_audio_pause(pause_on); }
void SDL_LockAudioDevice(SDL_AudioDeviceID) {}
void SDL_UnlockAudioDevice(SDL_AudioDeviceID) {}

// Dropping the callback lets a device be opened again, and a later fill writes silence.
void SDL_CloseAudioDevice(SDL_AudioDeviceID) {
    runes_audio_pause(1);
    g_callback = nullptr;
    g_userdata = nullptr;
}

// `frames` counts stereo pairs while the callback wants bytes: 512 frames are 1024 floats, or 4096
// bytes.
extern "C" void runes_web_audio_fill(float* out, int frames) {
    if (g_callback)
        g_callback(g_userdata, reinterpret_cast<Uint8*>(out), frames * 2 * static_cast<int>(sizeof(float)));
    else
        std::fill(out, out + frames * 2, 0.0f);
}

// --- fonts: the page's canvas text

int TTF_Init() { return 0; }
int TTF_WasInit() { return 1; }
void TTF_Quit() {}
const char* TTF_GetError() { return "no font"; }

// The file is not opened; its name only picks the face, and a null name gives the regular one.
TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    auto* font = new _TTF_Font;
    font->px = std::max(1, ptsize);
    // The page has the game's font in both faces; the file's name says which one is asked for.
    font->bold = file && std::strstr(file, "Bold") ? 1 : 0;
    return font;
}

void TTF_CloseFont(TTF_Font* font) { delete font; }
void TTF_SetFontHinting(TTF_Font*, int) {}
void TTF_SetFontWrappedAlign(TTF_Font*, int) {}

void TTF_SetFontOutline(TTF_Font* font, int outline) {
    if (font) font->outline = std::max(0, outline);
}

// The outline is not part of the measurement, only of the rendering.
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    if (!font || !text) return -1;
    int size[2] = {0, 0};
    runes_text_size(font->px, font->bold, text, size);
    if (w) *w = size[0];
    if (h) *h = size[1];
    return 0;
}

// The colour is ignored because the page renders white; tint the resulting texture with
// SDL_SetTextureColorMod.
SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color, Uint32 wrapLength) {
    if (!font || !text) return nullptr;
    int size[2] = {0, 0};
    void* pixels = runes_text_render(font->px, font->bold, font->outline, text, static_cast<int>(wrapLength), size);
    if (!pixels) return nullptr;
    auto* s = new SDL_Surface;
    s->w = size[0];
    s->h = size[1];
    // Tightly packed rows, as SDL_UpdateTexture requires.
    s->pitch = s->w * 4;
    s->pixels = pixels;
    return s;
}

namespace {
// A plain flag, not a count: one stop undoes several starts.
bool g_textInput = false;
}

void SDL_StartTextInput() { g_textInput = true; }
void SDL_StopTextInput() { g_textInput = false; }
bool SDL_IsTextInputActive() { return g_textInput; }

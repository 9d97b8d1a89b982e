// The part of SDL's interface that the desktop frontend's shared drawing, pointer and sound code uses, met by the
// browser: 2D geometry and textures go to a WebGL drawer, audio to Web Audio. What that code calls is here, with
// the renderer's plain rectangle, line and clip calls; a call outside this subset fails to compile, and is added
// here rather than worked around, so the page keeps drawing with the very same code.
#pragma once

#include <cstdint>

typedef uint8_t Uint8;
typedef uint16_t Uint16;
typedef uint32_t Uint32;
typedef int32_t Sint32;
typedef int64_t Sint64;
typedef uint64_t Uint64;

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

struct SDL_Color {
    Uint8 r, g, b, a;
};
struct SDL_FPoint {
    float x, y;
};
struct SDL_Rect {
    int x, y, w, h;
};
struct SDL_FRect {
    float x, y, w, h;
};
struct SDL_Vertex {
    SDL_FPoint position;
    SDL_Color color;
    SDL_FPoint tex_coord;
};
struct SDL_Surface {
    int w = 0, h = 0, pitch = 0;
    void* pixels = nullptr;  // RGBA, 8 bits a channel
};

enum SDL_BlendMode { SDL_BLENDMODE_NONE = 0, SDL_BLENDMODE_BLEND = 1, SDL_BLENDMODE_ADD = 2 };
enum SDL_ScaleMode { SDL_ScaleModeNearest = 0, SDL_ScaleModeLinear = 1 };
enum { SDL_PIXELFORMAT_RGBA32 = 1 };
enum { SDL_TEXTUREACCESS_STATIC = 0 };

const char* SDL_GetError();

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h);
SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
void SDL_DestroyTexture(SDL_Texture* texture);
int SDL_QueryTexture(SDL_Texture* texture, Uint32* format, int* access, int* w, int* h);
int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode);
int SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode mode);
int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b);
int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 a);
void SDL_FreeSurface(SDL_Surface* surface);

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode);
int SDL_RenderClear(SDL_Renderer* renderer);
int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst);
enum SDL_RendererFlip { SDL_FLIP_NONE = 0, SDL_FLIP_HORIZONTAL = 1, SDL_FLIP_VERTICAL = 2 };
// Mirrored copies only: the shared drawer never turns a copy (`angle` 0, `center` unused).
int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst,
                      double angle, const SDL_FPoint* center, SDL_RendererFlip flip);
int SDL_RenderFillRectsF(SDL_Renderer* renderer, const SDL_FRect* rects, int count);
int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect);
int SDL_RenderDrawLineF(SDL_Renderer* renderer, float x1, float y1, float x2, float y2);
int SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2);
// Null: no clip.
int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int numVertices,
                       const int* indices, int numIndices);

// Pointer events, as the shared pointer code reads them.
enum {
    SDL_MOUSEMOTION = 0x400,
    SDL_MOUSEBUTTONDOWN,
    SDL_MOUSEBUTTONUP,
    SDL_FINGERDOWN = 0x700,
    SDL_FINGERUP,
    SDL_FINGERMOTION
};
#define SDL_TOUCH_MOUSEID (static_cast<Uint32>(-1))
#define SDL_BUTTON_LEFT 1
#define SDL_BUTTON_LMASK 1u
struct SDL_MouseButtonEvent {
    Uint32 type;
    Uint32 which;
    Uint8 button;
    Sint32 x, y;
};
struct SDL_MouseMotionEvent {
    Uint32 type;
    Uint32 which;
    Uint32 state;
    Sint32 x, y;
};
struct SDL_TouchFingerEvent {
    Uint32 type;
    Sint64 fingerId;
    float x, y;  // normalised to the window
};
// Keyboard events, as the shared text entry code reads them: the page turns the browser's key events into these.
enum { SDL_KEYDOWN = 0x300, SDL_TEXTINPUT = 0x303 };
typedef Sint32 SDL_Keycode;
enum { SDLK_BACKSPACE = 8, SDLK_RETURN = 13, SDLK_KP_ENTER = (1 << 30) | 88 };
struct SDL_Keysym {
    SDL_Keycode sym;
};
struct SDL_KeyboardEvent {
    Uint32 type;
    SDL_Keysym keysym;
};
struct SDL_TextInputEvent {
    Uint32 type;
    char text[32];  // one character, UTF-8, zero-terminated
};
union SDL_Event {
    Uint32 type;
    SDL_MouseButtonEvent button;
    SDL_MouseMotionEvent motion;
    SDL_TouchFingerEvent tfinger;
    SDL_KeyboardEvent key;
    SDL_TextInputEvent text;
};
// Whether key presses should become text: the page passes printable keys on only while it is on.
void SDL_StartTextInput();
void SDL_StopTextInput();
bool SDL_IsTextInputActive();

// Audio: one stereo float output fed by a callback, as the shared sound device code opens it.
enum { SDL_INIT_AUDIO = 0x10 };
enum { AUDIO_F32SYS = 0x8120 };
typedef Uint32 SDL_AudioDeviceID;
typedef void (*SDL_AudioCallback)(void* userdata, Uint8* stream, int len);
struct SDL_AudioSpec {
    int freq;
    Uint16 format;
    Uint8 channels;
    Uint8 silence;
    Uint16 samples;
    Uint16 padding;
    Uint32 size;
    SDL_AudioCallback callback;
    void* userdata;
};
Uint32 SDL_WasInit(Uint32 flags);
int SDL_InitSubSystem(Uint32 flags);
void SDL_QuitSubSystem(Uint32 flags);
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes);
void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on);
void SDL_LockAudioDevice(SDL_AudioDeviceID dev);
void SDL_UnlockAudioDevice(SDL_AudioDeviceID dev);
void SDL_CloseAudioDevice(SDL_AudioDeviceID dev);

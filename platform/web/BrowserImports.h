// What the page's own JavaScript (library_runes.js) offers the game: the WebGL drawer, canvas text, the audio
// node, saves into the browser's storage. Pointers are into the wasm memory; nothing is kept past the call.
#pragma once

struct SDL_Renderer;

extern "C" {
void runes_gl_texture(int id, int w, int h, const void* rgba);  // rgba null: transparent
void runes_gl_texture_free(int id);
void runes_gl_clear(float r, float g, float b);
void runes_gl_draw(int texture, int blend, const float* vertices, int floats);
// Pixels outside the rect (top-left origin) are left alone from now on; w < 0: no clip.
void runes_gl_clip(int x, int y, int w, int h);
// Width and height in pixels of one line (size[0], size[1]); `bold` picks the bold face.
void runes_text_size(int px, int bold, const char* text, int* size);
// White text (an outline of `outline` pixels when above 0) wrapped at `wrap` pixels (0: only at line breaks),
// lines centred; RGBA pixels from malloc, or null.
void* runes_text_render(int px, int bold, int outline, const char* text, int wrap, int* size);
int runes_audio_open(int sampleRate, int frames);
void runes_audio_pause(int paused);
// Writes the save folder to the browser's storage (after a save, and when the page hides).
void runes_storage_sync();
// Whether a file of the save folder changed since the last call.
int runes_storage_changed();
// The canvas's size in CSS pixels and in device pixels (fitted to the screen, portrait).
void runes_canvas_sizes(int* sizes);
// The page's safe-area insets where they reach the canvas, in CSS pixels: top, right, bottom, left.
void runes_safe_insets(float* insets);
// The canvas's top-left corner in the page's CSS pixels (origin[0], origin[1]).
void runes_canvas_origin(int* origin);
int runes_online();
// Fetches `path` from the page's origin (a bearer `token` when not empty, a JSON `body` when not empty); the answer
// comes later through runes_web_cloud_answer(id, status, body), status 0 when none came. Never logs the token.
void runes_cloud_fetch(int id, const char* method, const char* path, const char* token, const char* body);
// Raises (1) or drops (0) the device's screen keyboard, whose typing comes back through runes_web_type.
void runes_device_keyboard(int mode);
// The page's origin, zero-terminated within `size` bytes.
void runes_page_origin(char* out, int size);
}

namespace plat {
// Sends the triangles batched so far to the drawer; the frame ends with it.
void BrowserPresent();
// The page's one drawing target.
SDL_Renderer* BrowserRenderer();
}  // namespace plat

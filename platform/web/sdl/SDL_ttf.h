// The font calls of the shared interface-text painter, met by the browser's canvas text in the game's font.
// Strings come back as RGBA surfaces in white, as the desktop library renders them.
#pragma once

#include "SDL.h"

typedef struct _TTF_Font TTF_Font;

enum { TTF_HINTING_NORMAL = 0, TTF_HINTING_LIGHT = 1 };
enum { TTF_WRAPPED_ALIGN_LEFT = 0, TTF_WRAPPED_ALIGN_CENTER = 1 };

int TTF_Init();
int TTF_WasInit();
void TTF_Quit();
const char* TTF_GetError();
TTF_Font* TTF_OpenFont(const char* file, int ptsize);
void TTF_CloseFont(TTF_Font* font);
void TTF_SetFontHinting(TTF_Font* font, int hinting);
void TTF_SetFontOutline(TTF_Font* font, int outline);
void TTF_SetFontWrappedAlign(TTF_Font* font, int align);
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h);
SDL_Surface* TTF_RenderUTF8_Blended_Wrapped(TTF_Font* font, const char* text, SDL_Color fg, Uint32 wrapLength);

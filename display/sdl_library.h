// SDL, loaded when the window is to be served by it: the program links no SDL library, so a start
// that never needs SDL maps none of its libraries. Every SDL call of the backend goes through the
// table below, declared from SDL's own prototypes (its headers give the types only); a call left
// outside it fails to link.
#pragma once

#include <SDL.h>

#include <string>

namespace display {

// The shared library's name, as Debian's libsdl2-2.0-0 installs it.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The calls the backend makes. SDL_BlitSurface is SDL's macro for SDL_UpperBlit.
#define TP_SDL_CALLS(X)                                                                                          \
  X(SDL_Init) X(SDL_Quit) X(SDL_GetError) X(SDL_ClearError) X(SDL_SetHint) X(SDL_GetHint)       \
  X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayBounds) X(SDL_GetDisplayUsableBounds) X(SDL_GetCurrentDisplayMode) \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_ShowWindow) X(SDL_RaiseWindow) X(SDL_GetWindowID)               \
  X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowPosition) X(SDL_GetWindowSize)             \
  X(SDL_GetWindowSizeInPixels) X(SDL_GetWindowSurface) X(SDL_UpdateWindowSurface)           \
  X(SDL_CreateRGBSurfaceWithFormat) X(SDL_ConvertSurfaceFormat) X(SDL_FreeSurface) X(SDL_LockSurface)            \
  X(SDL_UnlockSurface) X(SDL_FillRect) X(SDL_MapRGB) X(SDL_SetPaletteColors) X(SDL_UpperBlit)                    \
  X(SDL_CreateSystemCursor) X(SDL_SetCursor) X(SDL_FreeCursor) X(SDL_StartTextInput) X(SDL_GetModState)          \
  X(SDL_RegisterEvents) X(SDL_PushEvent) X(SDL_PollEvent) X(SDL_WaitEventTimeout) X(SDL_SetEventFilter)          \
  X(SDL_CreateRenderer) X(SDL_DestroyRenderer) X(SDL_GetRendererOutputSize) X(SDL_CreateTexture)      \
  X(SDL_DestroyTexture) X(SDL_LockTexture) X(SDL_UnlockTexture) X(SDL_RenderCopy) X(SDL_RenderPresent)

struct SdlLibrary {
#define TP_SDL_DECLARE(name) decltype(&::name) name = nullptr;
  TP_SDL_CALLS(TP_SDL_DECLARE)
#undef TP_SDL_DECLARE

  // Loads the library (`file`, SDL's by default) and resolves every call; once loaded, it stays.
  // False, with the one reason to tell the user, when it is missing or lacks a call.
  bool Load(std::string& why, const char* file = kSdlLibrary);
  bool Loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

// The one table: loaded by the window thread before its first SDL call.
extern SdlLibrary libsdl;

}  // namespace display

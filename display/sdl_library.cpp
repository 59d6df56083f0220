// SDL's calls resolved from the library at run time (see sdl_library.h).
#include "display/sdl_library.h"

#include "display/resolve.h"

#include <dlfcn.h>

namespace display {

SdlLibrary libsdl;

bool SdlLibrary::Load(std::string& why, const char* file) {
  if (loaded_) return true;
  // Kept for the life of the process: SDL's threads and atexit handlers may outlive any one window.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    why = std::string("SDL2 is not installed (") + file + ")";
    return false;
  }
  const char* missing = nullptr;
#define TP_SDL_RESOLVE(name) \
  if (missing == nullptr && !Resolve(library, #name, name)) missing = #name;
  TP_SDL_CALLS(TP_SDL_RESOLVE)
#undef TP_SDL_RESOLVE
  if (missing != nullptr) {
    why = std::string("the SDL2 installed (") + file + ") is too old: it lacks " + missing;
    return false;
  }
  loaded_ = true;
  return true;
}

}  // namespace display

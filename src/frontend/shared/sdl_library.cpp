#include "frontend/shared/sdl_library.h"

#include <dlfcn.h>

namespace zyran {
namespace {

// The name Debian's libsdl2-2.0-0 (and every other distribution) installs.
constexpr char kLibraryName[] = "libSDL2-2.0.so.0";

template <class F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

#if ZYRAN_STATIC
// A program linked whole cannot load a shared library safely: it plays
// silently, as without SDL2.
SdlLibrary* Load() { return nullptr; }
#else
SdlLibrary* Load() {
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static SdlLibrary sdl;
    bool found = Find(library, "SDL_SetHint", sdl.SetHint) && Find(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
                 Find(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
                 Find(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver) &&
                 Find(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
                 Find(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
                 Find(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
                 Find(library, "SDL_LockAudioDevice", sdl.LockAudioDevice) &&
                 Find(library, "SDL_UnlockAudioDevice", sdl.UnlockAudioDevice);
    // Kept loaded: SDL's own threads may still run from it at exit.
    return found ? &sdl : nullptr;
}
#endif

}  // namespace

const SdlLibrary* LoadSdl() {
    static const SdlLibrary* sdl = Load();
    return sdl;
}

}  // namespace zyran

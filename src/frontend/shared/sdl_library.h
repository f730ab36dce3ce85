// SDL2, loaded only when sound is wanted: the library and the fifty it
// pulls in (X11, Wayland, PulseAudio, ...) cost a start several
// milliseconds, and --mute, the door and the first screen need none of
// them. Only the audio calls the speaker makes are looked up.
#pragma once

#include <SDL.h>

namespace zyran {

struct SdlLibrary {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_LockAudioDevice) LockAudioDevice;
    decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice;
};

// The library, loaded on the first call; nullptr where the machine has no
// SDL2 (the game then plays silently).
const SdlLibrary* LoadSdl();

}  // namespace zyran

#pragma once
#include <SDL2/SDL.h>

#include <string>

namespace rt {

// The SDL functions the window and the audio device use, one a line.
// clang-format off
#define TOLVANE_SDL_FUNCTIONS(X) \
    X(GetError) \
    X(SetHint) \
    X(InitSubSystem) \
    X(QuitSubSystem) \
    X(CreateWindow) \
    X(DestroyWindow) \
    X(GetWindowSurface) \
    X(UpdateWindowSurface) \
    X(UpdateWindowSurfaceRects) \
    X(GetWindowSize) \
    X(GetWindowID) \
    X(LockSurface) \
    X(UnlockSurface) \
    X(CreateRGBSurfaceWithFormatFrom) \
    X(UpperBlit) \
    X(FreeSurface) \
    X(ConvertPixels) \
    X(PollEvent) \
    X(StartTextInput) \
    X(StopTextInput) \
    X(IsTextInputActive) \
    X(OpenAudioDevice) \
    X(CloseAudioDevice) \
    X(PauseAudioDevice) \
    X(QueueAudio) \
    X(GetQueuedAudioSize)
// clang-format on

// SDL2, loaded when the first window or audio device opens: a client that runs headless never
// maps SDL2 nor the display and sound libraries below it, and starts that much sooner. Each
// member is SDL's function of that name without its "SDL_".
struct SdlLibrary {
#define TOLVANE_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    TOLVANE_SDL_FUNCTIONS(TOLVANE_SDL_MEMBER)
#undef TOLVANE_SDL_MEMBER

    // The library, loaded at the first call; nothing (and why) when it or a function is missing.
    static const SdlLibrary* load(std::string* error = nullptr);
    // Whether this process has loaded it.
    static bool loaded();
};

}  // namespace rt

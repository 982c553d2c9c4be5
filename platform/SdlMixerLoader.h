#pragma once

#include <QString>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

// SDL2_mixer and SDL2, loaded when the audio starts instead of with the program: the
// mixer brings some seventy libraries of its own (decoders, sound servers), whose
// loading would otherwise delay the program's first window. Only the functions the
// audio layer calls are looked up.
struct TSdlMixerFunctions
{
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_RWFromFile) RWFromFile = nullptr;
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
};

// The functions (loads the libraries on the first call, once per process, from any
// thread); null when a library or a function is missing, with the reason in error.
const TSdlMixerFunctions *SdlMixer(QString &error);

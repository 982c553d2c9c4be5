#include "platform/SdlMixerLoader.h"

#include "platform/RuntimeLibraries.h"

namespace {

constexpr char SdlLibrary[] = "libSDL2-2.0.so.0";
constexpr char MixerLibrary[] = "libSDL2_mixer-2.0.so.0";

using TLoaded = TLoadedFunctions<TSdlMixerFunctions>;

// The libraries stay loaded for the rest of the process (SDL keeps state of its own).
TLoaded Load()
{
    TLoaded loaded;
    TRuntimeLibraries libraries(QStringLiteral("The sound library"));
    void *sdl = libraries.Open(SdlLibrary);
    void *mixer = sdl ? libraries.Open(MixerLibrary) : nullptr;
    TSdlMixerFunctions &f = loaded.Functions;
    loaded.Complete = sdl && mixer && libraries.Find(sdl, "SDL_InitSubSystem", f.InitSubSystem)
                      && libraries.Find(sdl, "SDL_QuitSubSystem", f.QuitSubSystem)
                      && libraries.Find(sdl, "SDL_GetError", f.GetError)
                      && libraries.Find(sdl, "SDL_RWFromFile", f.RWFromFile) && libraries.Find(mixer, "Mix_Init", f.Init)
                      && libraries.Find(mixer, "Mix_Quit", f.Quit) && libraries.Find(mixer, "Mix_OpenAudio", f.OpenAudio)
                      && libraries.Find(mixer, "Mix_CloseAudio", f.CloseAudio)
                      && libraries.Find(mixer, "Mix_QuerySpec", f.QuerySpec)
                      && libraries.Find(mixer, "Mix_LoadWAV_RW", f.LoadWAV_RW)
                      && libraries.Find(mixer, "Mix_FreeChunk", f.FreeChunk)
                      && libraries.Find(mixer, "Mix_PlayChannelTimed", f.PlayChannelTimed)
                      && libraries.Find(mixer, "Mix_HaltChannel", f.HaltChannel)
                      && libraries.Find(mixer, "Mix_Playing", f.Playing);
    loaded.Error = libraries.Error();
    return loaded;
}

} // namespace

const TSdlMixerFunctions *SdlMixer(QString &error)
{
    return LoadedOnce<TSdlMixerFunctions, Load>(error);
}

#include "platform/SdlMixerLoader.h"

#include <mutex>

#include <dlfcn.h>

namespace {

constexpr char SdlLibrary[] = "libSDL2-2.0.so.0";
constexpr char MixerLibrary[] = "libSDL2_mixer-2.0.so.0";

struct TLoaded
{
    TSdlMixerFunctions Functions;
    bool Complete = false;
    QString Error;
};

template <typename T>
bool Find(void *library, const char *name, T &function, QString &error)
{
    function = reinterpret_cast<T>(::dlsym(library, name));
    if (!function && error.isEmpty())
        error = QStringLiteral("The sound library lacks %1").arg(QLatin1String(name));
    return function != nullptr;
}

// The libraries stay loaded for the rest of the process (SDL keeps state of its own).
TLoaded Load()
{
    TLoaded loaded;
    void *sdl = ::dlopen(SdlLibrary, RTLD_NOW | RTLD_LOCAL);
    void *mixer = sdl ? ::dlopen(MixerLibrary, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!sdl || !mixer) {
        const char *why = ::dlerror();
        loaded.Error = QStringLiteral("The sound library cannot be loaded: %1")
                           .arg(why ? QString::fromLocal8Bit(why) : QLatin1String(sdl ? MixerLibrary : SdlLibrary));
        return loaded;
    }
    TSdlMixerFunctions &f = loaded.Functions;
    QString &e = loaded.Error;
    loaded.Complete = Find(sdl, "SDL_InitSubSystem", f.InitSubSystem, e) && Find(sdl, "SDL_QuitSubSystem", f.QuitSubSystem, e)
                      && Find(sdl, "SDL_GetError", f.GetError, e) && Find(sdl, "SDL_RWFromFile", f.RWFromFile, e)
                      && Find(mixer, "Mix_Init", f.Init, e) && Find(mixer, "Mix_Quit", f.Quit, e)
                      && Find(mixer, "Mix_OpenAudio", f.OpenAudio, e) && Find(mixer, "Mix_CloseAudio", f.CloseAudio, e)
                      && Find(mixer, "Mix_QuerySpec", f.QuerySpec, e) && Find(mixer, "Mix_LoadWAV_RW", f.LoadWAV_RW, e)
                      && Find(mixer, "Mix_FreeChunk", f.FreeChunk, e)
                      && Find(mixer, "Mix_PlayChannelTimed", f.PlayChannelTimed, e)
                      && Find(mixer, "Mix_HaltChannel", f.HaltChannel, e) && Find(mixer, "Mix_Playing", f.Playing, e);
    return loaded;
}

} // namespace

const TSdlMixerFunctions *SdlMixer(QString &error)
{
    static std::once_flag once;
    static TLoaded loaded;
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.Complete) {
        error = loaded.Error;
        return nullptr;
    }
    return &loaded.Functions;
}

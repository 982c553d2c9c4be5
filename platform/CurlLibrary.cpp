#include "platform/CurlLibrary.h"

#include <mutex>

#include <dlfcn.h>

namespace {

constexpr char LibraryName[] = "libcurl.so.4";

struct TLoaded
{
    TCurlFunctions Functions;
    bool Complete = false;
    QString Error;
};

template <typename T>
bool Find(void *library, const char *name, T &function, QString &error)
{
    function = reinterpret_cast<T>(::dlsym(library, name));
    if (!function && error.isEmpty())
        error = QStringLiteral("The HTTP library lacks %1").arg(QLatin1String(name));
    return function != nullptr;
}

TLoaded Load()
{
    TLoaded loaded;
    void *library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = ::dlerror();
        loaded.Error = QStringLiteral("The HTTP library cannot be loaded: %1")
                           .arg(why ? QString::fromLocal8Bit(why) : QLatin1String(LibraryName));
        return loaded;
    }
    TCurlFunctions &f = loaded.Functions;
    QString &e = loaded.Error;
    loaded.Complete = Find(library, "curl_global_init", f.GlobalInit, e) && Find(library, "curl_easy_init", f.EasyInit, e)
                      && Find(library, "curl_easy_setopt", f.EasySetopt, e)
                      && Find(library, "curl_easy_cleanup", f.EasyCleanup, e)
                      && Find(library, "curl_easy_strerror", f.EasyStrerror, e)
                      && Find(library, "curl_multi_init", f.MultiInit, e)
                      && Find(library, "curl_multi_add_handle", f.MultiAddHandle, e)
                      && Find(library, "curl_multi_remove_handle", f.MultiRemoveHandle, e)
                      && Find(library, "curl_multi_perform", f.MultiPerform, e)
                      && Find(library, "curl_multi_poll", f.MultiPoll, e)
                      && Find(library, "curl_multi_info_read", f.MultiInfoRead, e)
                      && Find(library, "curl_multi_cleanup", f.MultiCleanup, e);
    if (loaded.Complete && f.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.Complete = false;
        loaded.Error = QStringLiteral("The HTTP library did not start");
    }
    return loaded;
}

} // namespace

const TCurlFunctions *CurlLibrary(QString &error)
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

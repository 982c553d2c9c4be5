#include "platform/CurlLibrary.h"

#include "platform/RuntimeLibraries.h"

namespace {

constexpr char LibraryName[] = "libcurl.so.4";

using TLoaded = TLoadedFunctions<TCurlFunctions>;

TLoaded Load()
{
    TLoaded loaded;
    TRuntimeLibraries libraries(QStringLiteral("The HTTP library"));
    void *curl = libraries.Open(LibraryName);
    TCurlFunctions &f = loaded.Functions;
    loaded.Complete = curl && libraries.Find(curl, "curl_global_init", f.GlobalInit)
                      && libraries.Find(curl, "curl_easy_init", f.EasyInit)
                      && libraries.Find(curl, "curl_easy_setopt", f.EasySetopt)
                      && libraries.Find(curl, "curl_easy_cleanup", f.EasyCleanup)
                      && libraries.Find(curl, "curl_easy_strerror", f.EasyStrerror)
                      && libraries.Find(curl, "curl_multi_init", f.MultiInit)
                      && libraries.Find(curl, "curl_multi_add_handle", f.MultiAddHandle)
                      && libraries.Find(curl, "curl_multi_remove_handle", f.MultiRemoveHandle)
                      && libraries.Find(curl, "curl_multi_perform", f.MultiPerform)
                      && libraries.Find(curl, "curl_multi_poll", f.MultiPoll)
                      && libraries.Find(curl, "curl_multi_info_read", f.MultiInfoRead)
                      && libraries.Find(curl, "curl_multi_cleanup", f.MultiCleanup);
    if (loaded.Complete && f.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.Complete = false;
        libraries.Fail(QStringLiteral("The HTTP library did not start"));
    }
    loaded.Error = libraries.Error();
    return loaded;
}

} // namespace

const TCurlFunctions *CurlLibrary(QString &error)
{
    return LoadedOnce<TCurlFunctions, Load>(error);
}

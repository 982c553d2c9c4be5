#pragma once

#include <QString>

#include <mutex>
#include <utility>

// Shared libraries opened while the program runs instead of with it, and the look-up
// of their functions. A library stays loaded for the rest of the process. The first
// failure's reason is kept, named after what the libraries are for.
class TRuntimeLibraries
{
public:
    // purpose: how the reason names them ("The sound library").
    explicit TRuntimeLibraries(QString purpose) : FPurpose(std::move(purpose)) {}

    // The library, or null with the reason kept.
    void *Open(const char *fileName);
    // The function of that name in the library; false with the reason kept.
    template <typename T>
    bool Find(void *library, const char *name, T &function)
    {
        function = reinterpret_cast<T>(Symbol(library, name));
        return function != nullptr;
    }
    // Keeps a reason of the caller's (a start that failed), unless one is kept already.
    void Fail(const QString &reason);
    const QString &Error() const { return FError; }

private:
    void *Symbol(void *library, const char *name);

    QString FPurpose;
    QString FError;
};

// What a loading of run-time libraries gave: the functions looked up, or the reason
// they are not all there.
template <class TFunctions>
struct TLoadedFunctions
{
    TFunctions Functions;
    bool Complete = false;
    QString Error;
};

// The functions Load gives, loaded once per process (on the first call, from any
// thread); null when they are not all there, with the reason in error.
template <class TFunctions, TLoadedFunctions<TFunctions> (*Load)()>
const TFunctions *LoadedOnce(QString &error)
{
    static std::once_flag once;
    static TLoadedFunctions<TFunctions> loaded;
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.Complete) {
        error = loaded.Error;
        return nullptr;
    }
    return &loaded.Functions;
}

#include "platform/RuntimeLibraries.h"

#include <dlfcn.h>

void *TRuntimeLibraries::Open(const char *fileName)
{
    void *library = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = ::dlerror();
        Fail(QStringLiteral("%1 cannot be loaded: %2")
                 .arg(FPurpose, why ? QString::fromLocal8Bit(why) : QString::fromLatin1(fileName)));
    }
    return library;
}

void *TRuntimeLibraries::Symbol(void *library, const char *name)
{
    void *function = library ? ::dlsym(library, name) : nullptr;
    if (!function)
        Fail(QStringLiteral("%1 lacks %2").arg(FPurpose, QLatin1String(name)));
    return function;
}

void TRuntimeLibraries::Fail(const QString &reason)
{
    if (FError.isEmpty())
        FError = reason;
}

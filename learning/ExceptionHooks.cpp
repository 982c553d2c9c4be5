#include "learning/ExceptionHooks.h"

TExceptionHooks::TRegistration &TExceptionHooks::TRegistration::operator=(TRegistration &&other) noexcept
{
    if (this != &other) {
        Reset();
        FHooks = other.FHooks;
        FId = other.FId;
        other.FHooks = nullptr;
    }
    return *this;
}

void TExceptionHooks::TRegistration::Reset()
{
    if (!FHooks)
        return;
    FHooks->FHooks.removeIf([this](const TEntry &entry) { return entry.Id == FId; });
    FHooks = nullptr;
}

TExceptionHooks::TRegistration TExceptionHooks::Add(THook hook)
{
    const int id = FNextId++;
    FHooks.append({id, std::move(hook)});
    return TRegistration(this, id);
}

bool TExceptionHooks::Handle(const std::exception &error) const
{
    // A copy: a hook may add or remove hooks.
    const QList<TEntry> hooks = FHooks;
    for (auto it = hooks.crbegin(); it != hooks.crend(); ++it)
        if (it->Hook(error))
            return true;
    return false;
}

#include "base/ExceptionHooks.h"

#include <QByteArray>
#include <QSet>

#include <algorithm>

namespace {

// The steps already taken in the chain that runs on this thread; nullptr
// outside a chain.
thread_local QSet<QByteArray> *ChainSteps = nullptr;

// The steps of one chain, from its start to its end (chains may nest: a hook
// that handles a second exception starts a chain of its own).
class TChainScope
{
public:
    TChainScope() : FOuter(ChainSteps) { ChainSteps = &FSteps; }
    ~TChainScope() { ChainSteps = FOuter; }
    TChainScope(const TChainScope &) = delete;
    TChainScope &operator=(const TChainScope &) = delete;

private:
    QSet<QByteArray> FSteps;
    QSet<QByteArray> *FOuter;
};

} // namespace

bool TExceptionHooks::FirstInChain(const char *step)
{
    if (!ChainSteps)
        return true;
    const QByteArray name(step);
    if (ChainSteps->contains(name))
        return false;
    ChainSteps->insert(name);
    return true;
}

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
    // A hook may add or remove hooks. The chain is the hooks that exist when it
    // starts, newest first; one removed meanwhile is skipped (its owner may be gone),
    // one added waits for the next exception.
    const TChainScope chain;
    QList<int> ids;
    for (auto it = FHooks.crbegin(); it != FHooks.crend(); ++it)
        ids.append(it->Id);
    for (const int id : ids) {
        const auto found =
            std::find_if(FHooks.cbegin(), FHooks.cend(), [id](const TEntry &entry) { return entry.Id == id; });
        if (found == FHooks.cend())
            continue;
        // A copy: the hook may remove itself while it runs.
        const THook hook = found->Hook;
        if (hook(error))
            return true;
    }
    return false;
}

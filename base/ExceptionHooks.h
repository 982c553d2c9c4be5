#pragma once

#include <QList>
#include <exception>
#include <functional>

// The application-wide exception hooks. An exception that escapes an event
// handler passes through the hooks that exist, from the most recently added
// to the first, until one of them ends the chain. A hook removed while the
// chain runs is not run; one added waits for the next exception.
class TExceptionHooks
{
public:
    // Returns true when it has dealt with the exception for good (the chain ends).
    using THook = std::function<bool(const std::exception &)>;

    // Removes its hook when it goes.
    class TRegistration
    {
    public:
        TRegistration() = default;
        TRegistration(TExceptionHooks *hooks, int id) : FHooks(hooks), FId(id) {}
        TRegistration(TRegistration &&other) noexcept : FHooks(other.FHooks), FId(other.FId) { other.FHooks = nullptr; }
        TRegistration &operator=(TRegistration &&other) noexcept;
        ~TRegistration() { Reset(); }
        TRegistration(const TRegistration &) = delete;
        TRegistration &operator=(const TRegistration &) = delete;
        void Reset();

    private:
        TExceptionHooks *FHooks = nullptr;
        int FId = 0;
    };

    [[nodiscard]] TRegistration Add(THook hook);
    // Runs the hooks, newest first; true when one ended the chain.
    bool Handle(const std::exception &error) const;
    qsizetype Count() const { return FHooks.size(); }

    // Inside the chain of one exception: true the first time a step of this
    // name asks, false after that; outside a chain always true. Lets several
    // hooks share a step that must run once per exception (the settings
    // recovery).
    static bool FirstInChain(const char *step);

private:
    struct TEntry
    {
        int Id;
        THook Hook;
    };
    QList<TEntry> FHooks;
    int FNextId = 1;
};

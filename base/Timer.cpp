#include "base/Timer.h"

#include <QTimer>

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Restart();
}

void TTimer::SetInterval(int milliseconds)
{
    if (milliseconds == FInterval)
        return;
    FInterval = milliseconds;
    Restart();
}

namespace {

// TTimer over a QTimer. QTimer alone restarts on every start() and would
// fire again from a nested event loop inside its own handler; the rules of
// TTimer are kept here.
class TQtTimer final : public TTimer
{
public:
    TQtTimer()
    {
        FTimer.setSingleShot(false);
        FTimer.setTimerType(Qt::PreciseTimer); // never early, as the handlers' timing assumes
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Fire(); });
    }
    ~TQtTimer() override { *FAlive = false; }

private:
    void Restart() override
    {
        if (Runs())
            FTimer.start(Interval());
        else
            FTimer.stop();
    }

    void Fire()
    {
        if (FInHandler || !OnTimer)
            return; // a nested event loop of our own handler: this tick is dropped
        // The handler may replace OnTimer or destroy this timer: run a copy,
        // and touch nothing of ours afterwards unless we are still alive.
        const std::function<void()> handler = OnTimer;
        const TInHandler mark(*this);
        handler();
    }

    // Marks the handler as running for its lifetime, also when it throws.
    class TInHandler
    {
    public:
        explicit TInHandler(TQtTimer &timer) : FTimer(timer), FAlive(timer.FAlive) { FTimer.FInHandler = true; }
        ~TInHandler()
        {
            if (*FAlive)
                FTimer.FInHandler = false;
        }
        TInHandler(const TInHandler &) = delete;
        TInHandler &operator=(const TInHandler &) = delete;

    private:
        TQtTimer &FTimer;
        const std::shared_ptr<bool> FAlive;
    };

    QTimer FTimer;
    bool FInHandler = false;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<TTimer> TQtTimerFactory::CreateTimer()
{
    return std::make_unique<TQtTimer>();
}

TSeam<TTimerFactory> &TimerSeam()
{
    static TQtTimerFactory qt;
    static TSeam<TTimerFactory> seam(qt);
    return seam;
}

std::unique_ptr<TTimer> CreateTimer()
{
    return TimerSeam().Get().CreateTimer();
}

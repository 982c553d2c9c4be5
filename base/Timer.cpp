#include "base/Timer.h"

#include <QTimer>

namespace {
class TQtTimer final : public TTimer
{
public:
    TQtTimer()
    {
        FTimer.setInterval(1000);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FRunning || !OnTimer)
                return;
            FRunning = true;
            OnTimer();
            FRunning = false;
        });
    }
    void SetEnabled(bool enabled) override
    {
        if (enabled == FEnabled)
            return;
        FEnabled = enabled;
        Update();
    }
    bool Enabled() const override { return FEnabled; }
    void SetInterval(int milliseconds) override
    {
        if (milliseconds == FInterval)
            return;
        FInterval = milliseconds;
        Update();
    }
    int Interval() const override { return FInterval; }

private:
    void Update()
    {
        FTimer.stop();
        if (FEnabled && FInterval > 0) {
            FTimer.setInterval(FInterval);
            FTimer.start();
        }
    }
    QTimer FTimer;
    bool FEnabled = false;
    int FInterval = 1000;
    bool FRunning = false;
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

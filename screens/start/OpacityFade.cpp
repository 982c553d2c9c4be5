#include "screens/start/OpacityFade.h"

TOpacityFade::TOpacityFade() : FTimer(CreateTimer())
{
    FTimer->SetInterval(StepMs);
    FTimer->OnTimer = [this] { Step(); };
}

void TOpacityFade::Start(qreal from, qreal to, int durationMs)
{
    FTimer->SetEnabled(false);
    FFrom = from;
    FTo = to;
    FDuration = durationMs;
    FElapsed = 0;
    if (durationMs <= 0) {
        Give(to);
        if (OnDone)
            OnDone();
        return;
    }
    Give(from);
    FTimer->SetEnabled(true);
}

void TOpacityFade::Step()
{
    FElapsed = qMin(FElapsed + StepMs, FDuration);
    Give(FFrom + (FTo - FFrom) * FElapsed / FDuration);
    if (FElapsed < FDuration)
        return;
    FTimer->SetEnabled(false);
    if (OnDone)
        OnDone();
}

void TOpacityFade::Give(qreal opacity)
{
    if (OnOpacity)
        OnOpacity(opacity);
}

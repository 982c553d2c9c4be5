#include "screens/notices/NoticeTiming.h"

TPopupHideTimer::TPopupHideTimer(int intervalMs) : FTimer(CreateTimer())
{
    FTimer->SetInterval(intervalMs);
    FTimer->OnTimer = [this] { TimerHideTimer(); };
}

void TPopupHideTimer::Appeared()
{
    FShowing = true;
    // A full period from now, whatever ran before.
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
}

void TPopupHideTimer::MouseEntered()
{
    FTimer->SetEnabled(false);
}

void TPopupHideTimer::MouseLeft()
{
    if (FShowing)
        FTimer->SetEnabled(true);
}

void TPopupHideTimer::Closed()
{
    FShowing = false;
    FTimer->SetEnabled(false);
}

void TPopupHideTimer::TimerHideTimer()
{
    FTimer->SetEnabled(false);
    FShowing = false;
    if (OnHide)
        OnHide();
}

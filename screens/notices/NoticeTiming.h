#pragma once

#include "base/Timer.h"

#include <functional>
#include <memory>

// The countdown that hides a pop-up (the notice pop-up, the list banner): a
// full period from the moment the pop-up appears, held while the mouse rests
// on it, a full period again once the mouse leaves. A text that replaces the
// one of a visible pop-up leaves the countdown as it is. The timer comes from
// the timer seam, so tests run it in virtual time.
class TPopupHideTimer
{
public:
    explicit TPopupHideTimer(int intervalMs);

    // The period ran out: the pop-up fades out and hides. The countdown has
    // stopped when it runs.
    std::function<void()> OnHide;

    // The pop-up appeared (it was hidden): a full period starts.
    void Appeared();
    // The mouse rests on the pop-up (or on a control that holds it): stopped.
    void MouseEntered();
    // The mouse left: a full period starts, while the pop-up is up.
    void MouseLeft();
    // The pop-up closed or hid: stopped.
    void Closed();

    bool IsShowing() const { return FShowing; }
    bool IsCounting() const { return FTimer->Enabled(); }
    int Interval() const { return FTimer->Interval(); }

private:
    void TimerHideTimer();

    std::unique_ptr<TTimer> FTimer;
    bool FShowing = false;
};

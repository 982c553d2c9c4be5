#pragma once

#include "screens/panel/LoopHolds.h"

#include <QObject>

class QWidget;

// Holds the learning loop while a window is visible: the hold is taken when the
// window shows and let go when it hides or is destroyed. A child of the window,
// so the window owns it; a window minimized by the user stays visible and keeps
// its hold. The registry must outlive the window.
class TLoopHoldWhileShown final : public QObject
{
public:
    TLoopHoldWhileShown(QWidget &window, TLoopHolds &holds, TLoopHold name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The hold taken or let go to match whether the window is visible.
    void Follow();

    QWidget &FWindow;
    TLoopHolds &FHolds;
    const TLoopHold FName;
    TLoopHolds::THold FHold;
};

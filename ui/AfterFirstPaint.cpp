#include "ui/AfterFirstPaint.h"

#include "base/Timer.h"

#include <QEvent>
#include <QWidget>

TAfterFirstPaint::TAfterFirstPaint(QWidget &window, std::function<void()> call)
    : FWindow(&window), FCall(std::move(call)), FLatest(CreateTimer())
{
    if (!window.isVisible()) {
        RunSoon();
        return;
    }
    window.installEventFilter(this);
    FLatest->SetInterval(LatestMs);
    FLatest->OnTimer = [this] { Run(); };
    FLatest->SetEnabled(true);
}

TAfterFirstPaint::~TAfterFirstPaint()
{
    if (FWindow)
        FWindow->removeEventFilter(this);
}

bool TAfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FWindow && event->type() == QEvent::Paint) {
        FWindow->removeEventFilter(this);
        RunSoon(); // once the drawing has reached the screen
    }
    return false;
}

void TAfterFirstPaint::RunSoon()
{
    QMetaObject::invokeMethod(this, [this] { Run(); }, Qt::QueuedConnection);
}

void TAfterFirstPaint::Run()
{
    if (FDone)
        return;
    FDone = true;
    FLatest->SetEnabled(false);
    if (FWindow)
        FWindow->removeEventFilter(this);
    FCall();
}

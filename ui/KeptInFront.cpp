#include "ui/KeptInFront.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

TKeptInFront::TKeptInFront(QWidget &window)
    : Raise([](QWidget &w) { w.raise(); }), FWindow(window)
{
    qApp->installEventFilter(this);
}

TKeptInFront::~TKeptInFront()
{
    qApp->removeEventFilter(this);
}

bool TKeptInFront::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *shown = static_cast<QWidget *>(watched);
    const Qt::WindowType type = shown->windowType();
    if (!shown->isWindow() || shown == &FWindow || type == Qt::ToolTip || type == Qt::Popup)
        return false;
    // The other window is mapped after its show event: the window comes back
    // in front once that is done.
    QMetaObject::invokeMethod(
        this,
        [this, window = QPointer<QWidget>(&FWindow)] {
            if (window && window->isVisible())
                Raise(*window);
        },
        Qt::QueuedConnection);
    return false;
}

#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QWidget>

// The mouse moving onto a widget (at 2, 2 inside it) and off it again, as the
// window system reports them.
inline void SendEnter(QWidget &widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &event);
}

inline void SendLeave(QWidget &widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

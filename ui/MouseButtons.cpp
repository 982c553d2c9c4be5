#include "ui/MouseButtons.h"

#include <QMouseEvent>

TMouseButton MouseButtonOf(const QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}

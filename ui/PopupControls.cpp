#include "ui/PopupControls.h"

#include "ui/WindowLooks.h"

#include <QEvent>
#include <QWidget>

QFont PopupFont(int points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"), points, bold ? QFont::Bold : QFont::Normal);
    SmoothFont(font);
    return font;
}

void SetPopupTextColor(QWidget *widget, const QString &color)
{
    widget->setStyleSheet(QStringLiteral("color: #%1; background: transparent;").arg(color));
}

void CloseLabelEvent(QWidget *label, const QEvent *event, const std::function<void()> &close)
{
    switch (event->type()) {
    case QEvent::Enter:
        SetPopupTextColor(label, QStringLiteral("ff0000"));
        break;
    case QEvent::Leave:
        SetPopupTextColor(label, QStringLiteral("ffffff"));
        break;
    case QEvent::MouseButtonPress:
        close();
        break;
    default:
        break;
    }
}

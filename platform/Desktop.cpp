#include "platform/Desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

QRect GetWorkArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int GetWorkAreaRight()
{
    const QRect area = GetWorkArea();
    return area.x() + area.width();
}

int GetWorkAreaBottom()
{
    const QRect area = GetWorkArea();
    return area.y() + area.height();
}

int GetTaskbarHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qMax(0, screen->geometry().height() - screen->availableGeometry().height()) : 0;
}

QString GetClipboardText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

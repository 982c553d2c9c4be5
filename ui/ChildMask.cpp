#include "ui/ChildMask.h"

#include <QRegion>

void ApplyChildMask(QWidget *form)
{
    if (!form)
        return;
    QRegion region;
    for (QObject *object : form->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !child->isHidden())
            region += child->geometry();
    }
    // An empty region would clear the mask (the whole window): mask it to a
    // pixel outside instead, so nothing shows and every click passes.
    form->setMask(region.isEmpty() ? QRegion(-2, -2, 1, 1) : region);
}

void PaintPanel(QWidget *panel, const QString &color, const QString &text)
{
    if (!panel)
        return;
    panel->setStyleSheet(QStringLiteral("background-color: #%1; color: #%2; padding-left: 3px;").arg(color, text));
}

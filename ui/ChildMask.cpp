#include "ui/ChildMask.h"

#include "ui/WindowLooks.h"

#include <QGuiApplication>
#include <QRegion>

namespace {

// A plain container: a bare widget that paints no background of its own.
bool PaintsNothing(const QWidget *widget)
{
    return widget->metaObject() == &QWidget::staticMetaObject && !widget->autoFillBackground()
           && !widget->testAttribute(Qt::WA_StyledBackground) && widget->styleSheet().isEmpty();
}

// The visible children of parent, in the coordinates of parent's parent.
QRegion VisibleChildren(const QWidget *parent, QPoint offset)
{
    QRegion region;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        if (PaintsNothing(child))
            region += VisibleChildren(child, offset + child->pos());
        else
            region += child->geometry().translated(offset);
    }
    return region;
}

} // namespace

void ApplyChildMask(QWidget *form)
{
    if (!form)
        return;
    const QRegion region = VisibleChildren(form, QPoint());
    // An empty region would clear the mask (the whole window): mask it to a
    // pixel outside instead, so nothing shows and every click passes.
    form->setMask(region.isEmpty() ? QRegion(-2, -2, 1, 1) : region);
}

void ShowOnlyChildren(QWidget *form)
{
    if (!form)
        return;
    // Only where the mask cuts the window's shape (X11, Windows) may the window
    // leave the rest unpainted; elsewhere (a Wayland mask takes only the
    // clicks) it stays see-through.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb" || platform == u"windows") {
        form->setAutoFillBackground(false);
        form->setAttribute(Qt::WA_TranslucentBackground, false);
        form->setAttribute(Qt::WA_NoSystemBackground);
    } else {
        MakeTransparent(form);
    }
    ApplyChildMask(form);
}

void PaintPanel(QWidget *panel, const QString &color, const QString &text)
{
    if (!panel)
        return;
    panel->setStyleSheet(QStringLiteral("background-color: #%1; color: #%2; padding-left: 3px;").arg(color, text));
}

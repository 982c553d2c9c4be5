#include "ui/WindowLooks.h"

#include "screens/notices/NoticePlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QSignalBlocker>

#include <QWindow>

#include <QMetaProperty>
#include <QPropertyAnimation>

namespace {
const char FaderName[] = "vorla_window_fade";
}

void AnimateFormBlend(QWidget *form, quint32 flags)
{
    if (!form)
        return;
    if (auto *running = form->findChild<QPropertyAnimation *>(QString::fromLatin1(FaderName), Qt::FindDirectChildrenOnly)) {
        running->stop();
        delete running;
    }
    const bool hiding = flags & AW_HIDE;
    if (hiding && !form->isVisible())
        return;
    auto *fade = new QPropertyAnimation(form, "windowOpacity", form);
    fade->setObjectName(QString::fromLatin1(FaderName));
    fade->setDuration(FadeMilliseconds);
    if (hiding) {
        fade->setStartValue(form->windowOpacity());
        fade->setEndValue(0.0);
        QObject::connect(fade, &QPropertyAnimation::finished, form, [form] {
            form->hide();
            form->setWindowOpacity(1.0);
        });
    } else {
        const bool activate = flags & AW_ACTIVATE;
        // A window already up stays up: it fades in from where it is (fully
        // shown, it does not blink through transparent again).
        const qreal from = form->isVisible() ? form->windowOpacity() : 0.0;
        form->setWindowOpacity(from);
        form->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        form->show();
        if (activate)
            form->activateWindow();
        if (from >= 1.0) {
            delete fade;
            return;
        }
        fade->setStartValue(from);
        fade->setEndValue(1.0);
    }
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void MakeTransparent(QWidget *form)
{
    if (!form)
        return;
    form->setAttribute(Qt::WA_TranslucentBackground);
    form->setAutoFillBackground(false);
}

void SetTopmostNoActivate(QWidget *form)
{
    if (!form)
        return;
    if (!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool visible = form->isVisible();
        form->setAttribute(Qt::WA_ShowWithoutActivating);
        form->setWindowFlag(Qt::WindowStaysOnTopHint); // hides a visible window
        if (visible)
            form->show();
    }
    form->raise();
}

QWidget *OpeningWindow(const QWidget *except)
{
    QWidget *opener = QApplication::activeWindow();
    if (!opener || opener == except) {
        const QWidget *under = QApplication::widgetAt(QCursor::pos());
        opener = under ? under->window() : nullptr;
    }
    return opener == except ? nullptr : opener;
}

void ShowAboveOpener(QWidget *window, QWidget *opener)
{
    if (!window)
        return;
    // Set while hidden: a change of the flags would hide a visible window.
    if (!window->isVisible() && !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    window->winId(); // the native window, to tie it to its opener
    if (QWindow *handle = window->windowHandle()) {
        QWindow *owner = opener && opener->window() != window ? opener->window()->windowHandle() : nullptr;
        handle->setTransientParent(owner);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void RaiseWindowsOver(const QWidget *below)
{
    QWidget *active = QApplication::activeWindow();
    const auto raisable = [below](const QWidget *window) {
        const Qt::WindowType type = window->windowType();
        return window != below && window->isWindow() && window->isVisible() && type != Qt::Popup
               && type != Qt::ToolTip && type != Qt::Desktop && !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != active && raisable(window))
            window->raise();
    if (active && raisable(active))
        active->raise();
}

void ShowHintsWithoutFocus(QWidget *form)
{
    if (form)
        form->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void SetStaysOnTop(QWidget *form, bool onTop)
{
    if (!form || form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const Qt::WindowFlags flags = form->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow *window = form->windowHandle(); window && form->isVisible()) {
        // setWindowFlags would hide and show the window again.
        form->overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        form->setWindowFlags(flags);
    }
}

void SmoothFont(QFont &font)
{
    font.setStyleStrategy(QFont::PreferAntialias);
}

void HideOwnerWindow(QWidget *form)
{
    if (form && form->parentWidget())
        form->parentWidget()->window()->hide();
}

void HideTaskbarButton(QWidget *window)
{
    if (!window || !window->isWindow() || window->windowFlags().testFlag(Qt::Tool))
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::Tool);
    if (visible)
        window->show();
}

void CopyStoredProperties(const QObject *from, QObject *to)
{
    const QMetaObject *meta = from->metaObject();
    const QMetaObject *target = to->metaObject();
    // Some writes reset other properties (a label's empty pixmap clears its
    // text), so a second pass writes again every comparable value that differs.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const int index = target->indexOfProperty(property.name());
            if (!property.isStored() || !property.isWritable() || index < 0 ||
                qstrcmp(property.name(), "objectName") == 0)
                continue;
            const QVariant value = property.read(from);
            const QMetaProperty destination = target->property(index);
            if (pass == 1 && (!value.metaType().isEqualityComparable() || destination.read(to) == value))
                continue;
            destination.write(to, value);
        }
    }
}

void ApplyControlPlace(QWidget *control, const TControlLook &look, QList<QWidget *> &hidden)
{
    if (look.Hint)
        control->setToolTip(NoticeDisplayText(*look.Hint));
    if (look.Left || look.Top)
        control->move(look.Left.value_or(control->x()), look.Top.value_or(control->y()));
    if (look.Width)
        control->resize(*look.Width, control->height());
    if (look.Checked) {
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            const QSignalBlocker quiet(box);
            box->setChecked(*look.Checked);
        }
    }
    if (look.Visible && *look.Visible)
        control->show();
    else if (look.Visible)
        hidden.append(control);
}

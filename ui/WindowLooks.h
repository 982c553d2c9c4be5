#pragma once

#include "screens/panel/PanelLayout.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

// Looks and stacking of the program's floating windows.

// Fade flags, valued as the Windows AnimateWindow flags the callers pass.
inline constexpr quint32 AW_HIDE = 0x10000;
inline constexpr quint32 AW_ACTIVATE = 0x20000;
inline constexpr quint32 AW_BLEND = 0x80000;
inline constexpr int FadeMilliseconds = 200;

// How long a hint of the panel or the card stays (the panel's layout sets it
// every time it runs, so the card's hints, shown after it, keep it too).
inline constexpr int HintPauseMs = 3500;

// Lets a floating window show its hints while another program has the focus
// (by default a window shows them only while it is active).
void ShowHintsWithoutFocus(QWidget *form);

// Fades a window in (shown at once, opacity rising over 200 ms; activated only
// with AW_ACTIVATE) or, with AW_HIDE, out (hidden when the fade ends). A new fade
// of the same window replaces one still running.
void AnimateFormBlend(QWidget *form, quint32 flags);

// Makes a window paint nothing behind its contents (a see-through background
// in place of the colour key).
void MakeTransparent(QWidget *form);

// Keeps a window above the others and raises it, without taking the focus.
void SetTopmostNoActivate(QWidget *form);

// The window that opens a dialog now: the active window of the program, else the
// one under the mouse (a click on a window that takes no focus); never except.
QWidget *OpeningWindow(const QWidget *except = nullptr);

// Shows a top-level window (a dialog, a modal editor) above the window that
// opens it, which may itself stay on top of the others, and gives it the
// focus: kept on top, tied to its opener for the window manager (nullptr:
// none), raised and activated.
void ShowAboveOpener(QWidget *window, QWidget *opener);

// Raises every visible window of the program that does not stay on top, the
// active one last, except below: a window that came up over them (a backdrop)
// goes back under them.
void RaiseWindowsOver(const QWidget *below);

// Keeps a window above the others or makes it a normal window again. A visible
// window keeps its place and is not shown again (its show handlers do not run
// twice); the change reaches the window manager at once.
void SetStaysOnTop(QWidget *form, bool onTop);

// Asks for anti-aliased drawing of the font.
void SmoothFont(QFont &font);

// Hides the window a dialog or tool window belongs to (its parent's window).
void HideOwnerWindow(QWidget *form);

// Keeps a top-level window out of the taskbar (a tool window); its visibility stays.
void HideTaskbarButton(QWidget *window);

// Writes every stored, writable property of one object into another (the
// object name excepted).
void CopyStoredProperties(const QObject *from, QObject *to);

// A copy of a control: same class, same parent (which owns it), every stored
// property, named "clone_" + n + the original's name. nullptr for no control.
// A control without a parent gives a copy without one, owned by the caller.
template <class TControl>
TControl *CloneControl(TControl *control, int n)
{
    if (!control)
        return nullptr;
    auto *copy = new TControl(control->parentWidget());
    CopyStoredProperties(control, copy);
    copy->setObjectName(QStringLiteral("clone_") + QString::number(n) + control->objectName());
    return copy;
}

// The place, size, hint, check and visibility a look gives one control. A
// control to hide is added to hidden: the caller hides them after showing the
// shown ones, so a hover image comes up before its plain image goes.
void ApplyControlPlace(QWidget *control, const TControlLook &look, QList<QWidget *> &hidden);

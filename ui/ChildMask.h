#pragma once

#include <QWidget>

// A full-screen see-through window shows (and takes clicks on) only its visible
// children: the rest of the screen reaches the desktop. With no child visible
// the window shows nothing at all (a mask that covers no pixel). A child that
// paints nothing of its own (a plain container) shows only its visible
// children: the gaps between them stay see-through.
void ApplyChildMask(QWidget *form);

// Makes form a window of that kind: shaped by ApplyChildMask, which it applies
// now, so that nothing of it shows before its first arrangement. Where the
// mask cuts the window's shape (X11, Windows), what it leaves is painted whole
// by the children, so the window itself paints nothing and has no see-through
// backing store to clear: a repaint of the full-screen window costs only the
// children it reaches. Elsewhere the window stays see-through.
void ShowOnlyChildren(QWidget *form);

// A coloured label used as a button panel: white text on the colour.
void PaintPanel(QWidget *panel, const QString &color, const QString &text = QStringLiteral("ffffff"));

#pragma once

#include <QWidget>

// A full-screen see-through window shows (and takes clicks on) only its visible
// children: the rest of the screen reaches the desktop. With no child visible
// the window shows nothing at all (a mask that covers no pixel).
void ApplyChildMask(QWidget *form);

// A coloured label used as a button panel: white text on the colour.
void PaintPanel(QWidget *panel, const QString &color, const QString &text = QStringLiteral("ffffff"));

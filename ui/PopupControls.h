#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QEvent;
class QWidget;

// What the program's small frameless windows share: their font, the text
// colour of their labels, and the "X" that closes them.

// DejaVu Sans at the size given, drawn smooth.
QFont PopupFont(int points, bool bold = false);
// The text colour ("rrggbb") on a see-through background.
void SetPopupTextColor(QWidget *widget, const QString &color);
// The "X": red while the mouse is over it, white again when it leaves; a
// press runs close. Call it from the window's event filter for the label.
void CloseLabelEvent(QWidget *label, const QEvent *event, const std::function<void()> &close);

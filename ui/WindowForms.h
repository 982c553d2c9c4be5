#pragma once

#include <QRect>

class QWidget;

// The rules of base/WindowPlacement.h applied to real windows.
bool WindowsOverlap(const QWidget *window1, const QWidget *window2, QRect *intersection, int marginX, int marginY);
// The widget forms of the rules above, on the primary screen's work area and
// the settings of the current step.
void PlaceWordForm(QWidget *form);
void KeepInWorkArea(QWidget *card);
// Stores a window's left and top edges as the card's place of the current step.
void SaveControlFormPos(const QWidget *form);

// Moves a control just out of sight at the left.
void MoveOffLeft(QWidget *control);

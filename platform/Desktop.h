#pragma once

#include <QRect>
#include <QString>

// The primary screen's work area: the desktop not covered by panels or docks.
// Empty when there is no screen.
QRect GetWorkArea();
// Its right and bottom edges in screen pixels (left + width, top + height).
int GetWorkAreaRight();
int GetWorkAreaBottom();
// The height the panels take from the primary screen (its height minus the
// work area's height); 0 when there is no screen or no panel.
int GetTaskbarHeight();

// The clipboard's text; empty when it holds none.
QString GetClipboardText();

#pragma once

#include <QString>

class TNoticePopup;

// The notice of a second start: the program runs already. This process has no
// window of its own to stand by, so the notice shows in the middle of the work
// area (at the tray's corner in tray mode, where the icon to click is), and the
// process stays until the notice has hidden itself: its whole period from the
// moment it is on the screen (a slow start may map it late), longer while the
// mouse rests on it, a minute at most.
void ShowSecondStartNotice(TNoticePopup &popup, const QString &text);

// The text of the notice, in tray mode or not.
QString SecondStartText(bool trayMode);

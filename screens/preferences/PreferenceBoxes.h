#pragma once

#include "base/Notices.h"

#include <QList>
#include <QString>

// The check boxes of the preferences window. Each one stands for one boolean
// setting; a press with any mouse button flips the stored value, the box shows
// the new state and a notice confirms it.

enum class TPreferenceBox {
    RandomTerms,
    RandomTest,
    RunReview,
    ConsolidateMiddleWeek,
    ConsolidateEndWeek,
    ConsolidateEndMonth,
    StartAutoRun,
    AutoStart,  // start with the desktop session: the setting and the autostart entry
    AlwaysShow, // MinSystemTray, inverted
};

// The plain boxes: one setting each and a notice for each new state.
struct TPreferenceBoxRow
{
    TPreferenceBox Box;
    const char *Key;     // the setting
    const char *Default; // its stored default, "-1" or "0"
    TNoticeKind OnKind;
    QString OnText;
    TNoticeKind OffKind;
    QString OffText;
};

// The seven plain boxes, in the window's order (AutoStart and AlwaysShow have
// actions of their own and are not in it).
const QList<TPreferenceBoxRow> &PreferenceBoxRows();
const TPreferenceBoxRow *FindPreferenceBoxRow(TPreferenceBox box);

// The notice for the box's new state; for StartAutoRun every "%s" (any letter
// case) of the text on becomes the countdown seconds.
QString PreferenceBoxNotice(const TPreferenceBoxRow &row, bool on, const QString &countdownSeconds);

// Flips the stored setting of a plain box and tells the user; returns the new
// state. countdownSeconds: the start countdown in force (for StartAutoRun).
bool FlipPreferenceBox(const TPreferenceBoxRow &row, TNotices &notices, const QString &countdownSeconds);

// Shows a notice of the given kind.
void ShowNoticeOfKind(TNotices &notices, TNoticeKind kind, const QString &text);

#pragma once

#include "base/Notices.h"
#include "storage/SettingsSaveReport.h"

#include <QDateTime>
#include <QSet>
#include <QString>

// Tells the user that settings cannot be saved and why, once: not at every
// write that fails again, but anew only after every file that failed was
// written once more and one fails again, or when it keeps failing for
// RepeatAfterMs since the last notice. Listens to the settings-save reports
// while it exists.
class TSettingsSaveNotice
{
public:
    static constexpr qint64 RepeatAfterMs = 30 * 60 * 1000;

    explicit TSettingsSaveNotice(TNotices &notices);

    // The notice for a file that could not be written, with the system's error
    // number: what was not saved, and why.
    static QString Text(const QString &file, int error);
    // The reason of a system error number in the user's words, with the
    // system's own text.
    static QString Reason(int error);

private:
    void Heard(const TSettingsSave &save);

    TNotices &FNotices;
    QSet<QString> FFailing;
    QDateTime FShownAt;
    TSettingsSaveListening FListening;
};

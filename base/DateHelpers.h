#pragma once

#include <QDateTime>
#include <QString>

// The date and time texts in which the program stores days and stamps:
//   day "yyyy-mm-dd", stamp "yyyy-mm-dd hh:nn:ss" (24-hour), time "hh:nn:ss".
// The separators are always "-" and ":", whatever the user's locale says.
// "Now" and "today" come from the clock seam (base/Clock.h).

QString DayText(const QDate &day);
QString StampText(const QDateTime &moment);
QString TimeText(const QTime &time);

QString TodayStr(); // today as a day text
QString NowStr();   // now as a stamp text
QString TimeStr();  // now as a time text

// A stamp text to a local date-time. The date is the text before the first
// blank, the time everything after it; when either does not convert, the
// result is the current moment.
QDateTime ParseDateTimeStr(const QString &text);

// The day text moved by a count of days (an empty count is 0). A count that is
// not an integer raises EConvertError; a day that does not convert counts from today.
QString AddDaysToDate(const QString &day, const QString &days);

// Hours, minutes and seconds without leading zeros: 3725 gives "1:2:5".
QString SecondsToHMS(qint32 seconds);

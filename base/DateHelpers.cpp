#include "base/DateHelpers.h"

#include "base/Clock.h"
#include "base/IntegerText.h"

#include <optional>

namespace {

// Numbers of one or more digits joined by `separator`, two or three of them.
std::optional<QList<int>> ReadNumbers(QStringView text, QChar separator, int minCount, int maxCount)
{
    const QList<QStringView> parts = text.split(separator);
    if (parts.size() < minCount || parts.size() > maxCount)
        return std::nullopt;
    QList<int> numbers;
    for (QStringView part : parts) {
        if (part.isEmpty() || part.size() > 4)
            return std::nullopt;
        int value = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        numbers.append(value);
    }
    return numbers;
}

} // namespace

QString DayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd");
}

QString StampText(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd HH:mm:ss");
}

QString TimeText(const QTime &time)
{
    return time.toString(u"HH:mm:ss");
}

QString TodayStr()
{
    return DayText(Clock().Today());
}

QString NowStr()
{
    return StampText(Clock().Now());
}

QString TimeStr()
{
    return TimeText(Clock().Now().time());
}

QDateTime ParseDateTimeStr(const QString &text)
{
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0) {
        const auto date = ReadNumbers(QStringView(text).left(blank), u'-', 3, 3);
        const auto time = ReadNumbers(QStringView(text).mid(blank + 1).trimmed(), u':', 2, 3);
        if (date && time) {
            const QDate day(date->at(0), date->at(1), date->at(2));
            const QTime clock(time->at(0), time->at(1), time->size() > 2 ? time->at(2) : 0);
            if (day.isValid() && date->at(0) > 0 && clock.isValid())
                return QDateTime(day, clock);
        }
    }
    return Clock().Now();
}

QString AddDaysToDate(const QString &day, const QString &days)
{
    const qint32 count = TextToInt(days.isEmpty() ? QStringLiteral("0") : days);
    return DayText(ParseDateTimeStr(day + QStringLiteral(" 00:00:00")).date().addDays(count));
}

QString SecondsToHMS(qint32 seconds)
{
    const qint32 hours = seconds / 3600;
    const qint32 minutes = seconds / 60 - hours * 60;
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes).arg(seconds % 60);
}

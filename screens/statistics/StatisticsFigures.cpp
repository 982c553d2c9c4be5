#include "screens/statistics/StatisticsFigures.h"

#include "base/IntegerText.h"
#include "base/Log.h"
#include "storage/LessonInfo.h"
#include "storage/LessonStore.h"

#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype kLessonCaptionUnits = 35;

} // namespace

qint64 CompletionPercent(qint64 learned, qint64 words)
{
    if (words <= 0)
        return 0;
    const qint64 scaled = learned * 100;
    qint64 quotient = scaled / words;
    const qint64 twice = (scaled % words) * 2;
    if (twice > words || (twice == words && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

QString LessonCaption(bool sampleLesson, const QString &lessonName)
{
    if (sampleLesson)
        return QStringLiteral("100 từ căn bản");
    if (lessonName.size() <= kLessonCaptionUnits)
        return lessonName;
    // The last character boundary at or before the 35th unit.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lessonName);
    finder.setPosition(kLessonCaptionUnits);
    qsizetype cut = kLessonCaptionUnits;
    if (!finder.isAtBoundary())
        cut = qMax<qsizetype>(finder.toPreviousBoundary(), 0);
    return lessonName.left(cut) + QStringLiteral("...");
}

TStatisticsFigures ReadStatisticsFigures(TLessonStore &lesson, const TLessonInfo &currentLesson, bool sampleLesson)
{
    TStatisticsFigures figures;
    figures.TotalAll = lesson.CountWords();
    figures.Viewed = lesson.CountViewed();
    figures.Learned = lesson.CountLearned();
    figures.Remain = lesson.CountNotLearned();
    QString days = QStringLiteral("0");
    try {
        days = lesson.GetLearningDays();
    } catch (...) {
        LogCaughtException("learning days not read");
    }
    figures.Days = QStringLiteral("Ngày: ") + days;
    figures.ViewedToday = lesson.CountScheduledToday();
    figures.LearnedToday = lesson.CountLearnedToday();
    figures.LearnedWeek = lesson.CountLearned7Days();
    figures.LearnedMonth = lesson.CountLearned28Days();
    figures.ViewedWeek = lesson.CountScheduled7Days();
    figures.ViewedMonth = lesson.CountScheduled28Days();
    figures.RemainWeek = lesson.CountNotLearned7Days();
    figures.RemainMonth = lesson.CountNotLearned28Days();
    figures.RemainToday = lesson.CountNotLearnedToday();

    // The word count as counted above (a second count would read the same).
    const qint64 words = TryTextToInt(figures.TotalAll).value_or(0);
    const qint64 learned = TryTextToInt(figures.Learned.trimmed()).value_or(0);
    figures.Percent = QString::number(CompletionPercent(learned, words)) + u'%';
    figures.Point = QStringLiteral("Điểm: ") + lesson.GetTotalPoints();
    figures.LessonName = LessonCaption(sampleLesson, currentLesson.lesson_name);
    return figures;
}

#pragma once

#include <QString>

class TLessonStore;
struct TLessonInfo;

// The figures of the statistics window, each as the text it shows.
struct TStatisticsFigures
{
    QString TotalAll;     // words of the lesson
    QString Viewed;       // words ever shown
    QString Learned;      // words learned
    QString Remain;       // words not learned
    QString Days;         // "Ngày: " + learning days
    QString ViewedToday;  // words of today's list
    QString LearnedToday; // learned today
    QString RemainToday;  // today's words not learned
    QString ViewedWeek;   // scheduled within the last 7 days
    QString LearnedWeek;
    QString RemainWeek;
    QString ViewedMonth;  // scheduled within the last 28 days
    QString LearnedMonth;
    QString RemainMonth;
    QString Percent;      // completion percentage + "%"
    QString Point;        // "Điểm: " + points
    QString LessonName;
};

// learned x 100 / words rounded to the nearest whole number, a value exactly
// half-way going to the even neighbour; computed in whole numbers, so 1 of 40
// gives 2 and 1 of 8 gives 12. 0 when there are no words.
qint64 CompletionPercent(qint64 learned, qint64 words);

// The lesson caption: "100 từ căn bản" for the built-in sample lesson, otherwise
// the lesson's name; a name longer than 35 text units is cut to at most 35 units,
// never inside a character (a surrogate pair, a letter with its combining marks),
// and "..." follows.
QString LessonCaption(bool sampleLesson, const QString &lessonName);

// Reads every figure from the lesson's word store, opened by the caller: a count
// whose query fails reads "0", and learning days that cannot be read (an engine
// error, a store that does not open) show "Ngày: 0".
TStatisticsFigures ReadStatisticsFigures(TLessonStore &lesson, const TLessonInfo &currentLesson, bool sampleLesson);

#pragma once

// A catalogue made anew from its template (the old one was damaged, or is gone) knows
// none of the user's lessons, while their files still lie in the data folder. Each
// lesson file gets its row back, so that the lesson list leads to it again.

#include <QList>
#include <QString>
#include <QStringList>

class TMainDatabase;

struct TRelistedLessons
{
    QList<qint32> Listed;       // the lessons given a row again (ascending ids), deleted ones not counted
    QStringList TemporaryNames; // the names of our own given where the old row could not be read
    bool Failed = false;        // the rows could not be written: the catalogue stays without them
};

// The ids of the lesson files in folder: files named "<id>.dat" with id a whole number
// other than 0, written as the program writes it ("-1.dat", "25.dat"; not "-01.dat"),
// ascending. The catalogue, the sound stores and files set aside never count.
QList<qint32> LessonFileIds(const QString &folder);

// The name a lesson gets when its old row cannot be read: "Bài học " and its id.
QString RelistedLessonName(qint32 id);

// Every lesson file of the data folder without a row in catalogue gets one, in one
// write. Its fields come from oldCatalogue (a damaged catalogue kept aside; empty when
// there is none), opened read-only and never written, wherever that still yields the
// lesson's row with a readable name (a deleted lesson's row keeps its mark, so that the
// lesson goes at the next close as the user asked); otherwise the lesson gets the name
// RelistedLessonName, the code its kind of lesson takes ("L" and the digits for a lesson
// made here, "U" and the id for one from the server, which is also marked remote), and,
// when it is the current lesson, the remote flag and user id of the settings. Its word
// count, points and done flag are read from the lesson file; a lesson file that does not
// read is listed all the same (opening it later sets it aside and says so), with the old
// row's values or none. Errors are logged; a failed write sets Failed.
TRelistedLessons RelistLessonFiles(TMainDatabase &catalogue, const QString &oldCatalogue);

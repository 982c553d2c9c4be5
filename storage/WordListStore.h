#pragma once

// The word lists of a lesson's word store: which words belong to a list kind (today's
// words, learned words, loved words, the last week or month...) as word ids in decimal
// text, in the order the engine returns them, and the lesson's titles longest first
// (for keeping multi-word titles together in a pasted text).
//
// "Today" and "now" come from the clock seam (local time) and reach SQL bound, as the
// statistics counters do; the stored stamps and days are local as well. With hideLearned,
// the lists that offer it leave learned words out. Errors pass to the caller (ESQLite3);
// the store is the caller's, opened by it.

#include <QString>
#include <QStringList>
#include <QVariantList>

class TLessonStore;

class TWordListStore
{
public:
    explicit TWordListStore(TLessonStore &lessonDatabase) : FDb(lessonDatabase) {}

    QStringList ListScheduledToday(bool hideLearned);
    QStringList ListLearnedToday();
    QStringList ListNotLearnedToday(bool hideLearned);
    QStringList ListViewed(bool hideLearned);
    QStringList ListLearned();
    QStringList ListNotLearned();
    QStringList ListAllWords(bool hideLearned);
    QStringList ListLoved(bool hideLearned);
    QStringList ListLearned7Days() { return ListLearnedWithin(7); }
    QStringList ListLearned28Days() { return ListLearnedWithin(28); }
    QStringList ListScheduled7Days(bool hideLearned) { return ListScheduledWithin(7, hideLearned); }
    QStringList ListScheduled28Days(bool hideLearned) { return ListScheduledWithin(28, hideLearned); }
    QStringList ListNotLearned7Days() { return ListNotLearnedWithin(7); }
    QStringList ListNotLearned28Days() { return ListNotLearnedWithin(28); }
    // Every title (not ids), longest first.
    QStringList ListTitlesByLength();

private:
    QStringList ListLearnedWithin(int days);
    QStringList ListScheduledWithin(int days, bool hideLearned);
    QStringList ListNotLearnedWithin(int days);
    // Column 0 of every row as text.
    QStringList Column0(const QString &sql, const QVariantList &values = {});
    // Column 0 of every row, an integer, as decimal text.
    QStringList Ids(const QString &sql, const QVariantList &values = {});

    TLessonStore &FDb;
};

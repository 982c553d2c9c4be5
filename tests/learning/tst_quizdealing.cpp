#include "learning/MainWindowState.h"
#include "learning/QuizDealing.h"
#include "learning/WordSchedule.h"
#include "storage/ScheduleStore.h"
#include "support/InjectedSeams.h"
#include "support/RecordingDisplayModeObserver.h"
#include "support/RecordingNotices.h"
#include "support/ScriptedRandom.h"
#include "support/TodayLesson.h"

#include <QSet>
#include <QTest>

namespace {

const QString kToday = QStringLiteral("2024-03-14");

// A lesson of words "word1", "word2", ... with the given meanings, all of them on
// today's list.
struct TDealWorld : TInjectedSeams
{
    TMainWindowState State;
    TRecordingNotices Notices;
    TRecordingDisplayModeObserver Modes;
    TTodayLesson Lesson;
    TScheduleStore Store{*State.LessonDatabase};

    explicit TDealWorld(const QStringList &meanings)
        : TInjectedSeams(QDateTime(QDate(2024, 3, 14), QTime(10, 0))), Lesson(State, Words(meanings), Notices, Modes)
    {
    }
    static QList<QVariantMap> Words(const QStringList &meanings)
    {
        QList<QVariantMap> rows;
        for (qsizetype i = 0; i < meanings.size(); ++i)
            rows << QVariantMap{{QStringLiteral("title"), QStringLiteral("word%1").arg(i + 1)},
                                {QStringLiteral("meaning"), meanings.at(i)}};
        return rows;
    }
    TWordRecord Word(qsizetype index)
    {
        TWordRecord word;
        State.LessonDatabase->ReadNode(Lesson.Ids.at(index), word);
        return word;
    }
};

QStringList Meanings(int count)
{
    QStringList meanings;
    for (int i = 1; i <= count; ++i)
        meanings << QStringLiteral("nghĩa word%1").arg(i);
    return meanings;
}

} // namespace

class TstQuizDealing : public QObject
{
    Q_OBJECT

private slots:
    // The right option lands where the random source says; the wrong ones take
    // distinct words of today's list in the positions before and after it, and
    // stay unfilled from the first one no word is left for.
    void testQuestions_data()
    {
        QTest::addColumn<QStringList>("meanings");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("filled"); // wrong options filled
        for (int p = 0; p < 4; ++p)
            QTest::newRow(qPrintable(QStringLiteral("six words, right at %1").arg(p + 1))) << Meanings(6) << 2 << p << 3;
        QTest::newRow("four words: every option") << Meanings(4) << 3 << 1 << 3;
        QTest::newRow("two words: one wrong option") << Meanings(2) << 0 << 3 << 1;
        QTest::newRow("one word: the right option alone") << Meanings(1) << 0 << 2 << 0;
        // The second draw is taken whatever its meaning.
        QTest::newRow("two words of one meaning") << QStringList{"quả táo", "quả táo"} << 0 << 0 << 1;
    }
    void testQuestions()
    {
        QFETCH(QStringList, meanings);
        QFETCH(int, word);
        QFETCH(int, position);
        QFETCH(int, filled);
        TDealWorld w(meanings);
        const TWordRecord record = w.Word(word);
        TScriptedRandom random{{position}};
        const TTestQuestion q = DealTestQuestion(w.Store, record, kToday, random);
        QCOMPARE(random.Ranges, QList<int>{4}); // the wrong options are not drawn from it
        QCOMPARE(q.RightPosition, position);
        const TQuizOption &right = q.Options[size_t(position)];
        QVERIFY(right.Filled);
        QCOMPARE(right.Id, record.id);
        QCOMPARE(right.Meaning, record.meaning);
        QSet<qint32> ids{record.id};
        int wrong = 0;
        for (int p = 0; p < 4; ++p) {
            if (p == position)
                continue;
            const TQuizOption &option = q.Options[size_t(p)];
            QCOMPARE(option.Filled, wrong++ < filled);
            if (!option.Filled) {
                QCOMPARE(option.Id, 0);
                QVERIFY(option.Meaning.isEmpty());
                continue;
            }
            QVERIFY(w.Lesson.Ids.contains(option.Id));
            QCOMPARE(option.Meaning, meanings.at(w.Lesson.Ids.indexOf(option.Id)));
            ids.insert(option.Id);
        }
        QCOMPARE(ids.size(), filled + 1);
    }

    // What a question shows and asks in each mode, and the order in which it draws
    // its random numbers: the hearing entries first (the test too), then the test's
    // right position.
    void questions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pos");
        QTest::addColumn<bool>("played");
        QTest::addColumn<QList<int>>("randoms");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<int>>("ranges");
        QTest::addColumn<int>("position"); // -1: no test options
        const QString meaning = QStringLiteral("nghĩa word1");
        const QString longTitle = QStringLiteral("internationalisation!"); // 21 characters
        QTest::newRow("seeing: the meaning, the part of speech under it")
            << int(qmSeeing) << "apple" << "n" << false << QList<int>{} << meaning << meaning + "\n\rn" << 1
            << QList<int>{} << -1;
        QTest::newRow("seeing without a part of speech")
            << int(qmSeeing) << "apple" << "" << false << QList<int>{} << meaning << meaning << 1 << QList<int>{}
            << -1;
        QTest::newRow("hearing, its sound played")
            << int(qmHearing) << "apple" << "n" << true << QList<int>{7} << "a----------------?" << "" << 12
            << QList<int>{23} << -1;
        QTest::newRow("hearing without sound") << int(qmHearing) << "apple" << "n" << false << QList<int>{7}
                                               << "apple? " << "" << 12 << QList<int>{23} << -1;
        QTest::newRow("hearing a long word: five more, nothing drawn")
            << int(qmHearing) << longTitle << "" << true << QList<int>{} << "i----------------?" << "" << 26
            << QList<int>{} << -1;
        QTest::newRow("test: entries, then the position") << int(qmTest) << "apple" << "n" << true << QList<int>{7, 2}
                                                          << "a----------------?" << "" << 12 << QList<int>{23, 4}
                                                          << 2;
        QTest::newRow("test of a long word: the position alone")
            << int(qmTest) << longTitle << "" << false << QList<int>{1} << longTitle + "? " << "" << 26
            << QList<int>{4} << 1;
    }
    void questions()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QString, pos);
        QFETCH(bool, played);
        QFETCH(QList<int>, randoms);
        QFETCH(QString, prompt);
        QFETCH(QString, hint);
        QFETCH(int, entries);
        QFETCH(QList<int>, ranges);
        QFETCH(int, position);
        TDealWorld w(Meanings(4));
        TWordRecord word = w.Word(0);
        word.title = title;
        word.pos = pos;
        TScriptedRandom random{randoms};
        const TQuizQuestion q = DealQuizQuestion(TQuizMode(mode), word, played, w.Store, kToday, random);
        QCOMPARE(q.Prompt, prompt);
        QCOMPARE(q.Hint, hint);
        QCOMPARE(q.Entries, entries);
        QCOMPARE(random.Ranges, ranges);
        int filled = 0;
        for (const TQuizOption &option : q.Test.Options)
            filled += option.Filled ? 1 : 0;
        QCOMPARE(filled, position < 0 ? 0 : 4);
        if (position >= 0) {
            QCOMPARE(q.Test.RightPosition, position);
            QCOMPARE(q.Test.Options[size_t(position)].Id, word.id);
        }
    }
};

QTEST_GUILESS_MAIN(TstQuizDealing)
#include "tst_quizdealing.moc"

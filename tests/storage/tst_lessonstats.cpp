#include "base/Clock.h"
#include "storage/LessonStore.h"
#include "storage/SqliteErrors.h"
#include "support/FakeClock.h"
#include "support/LessonFixture.h"

#include <QtTest>

#include <exception>

// The statistics counters on small lessons, with the clock standing still.
class TestLessonStats : public QObject
{
    Q_OBJECT

    // 2024 is a leap year: 28 days before 15 March is 16 February.
    const QDateTime FEvening{QDate(2024, 3, 15), QTime(20, 30, 0)};

private slots:
    void emptyLesson()
    {
        TFakeClock clock(FEvening);
        TScopedClock scope(clock);
        TLessonFixture lesson;
        QVERIFY(lesson.IsValid());
        TLessonStore &db = lesson.Db();
        for (const QString &count :
             {db.CountWords(), db.CountViewed(), db.CountLearned(), db.CountNotLearned(),
              db.CountLearnedToday(), db.CountLearned7Days(), db.CountLearned28Days(),
              db.CountScheduled7Days(), db.CountScheduled28Days(), db.CountNotLearned7Days(),
              db.CountNotLearned28Days(), db.CountScheduledToday(), db.CountNotLearnedToday(),
              db.GetTotalPoints()})
            QCOMPARE(count, QStringLiteral("0"));
        QCOMPARE(db.GetLearningDays(), QStringLiteral("1"));
    }

    void wordCounts()
    {
        TFakeClock clock(FEvening);
        TScopedClock scope(clock);
        TLessonFixture lesson;
        lesson.Add({{{"title", "a"}},
                    {{"title", "b"}, {"view", 2}},
                    {{"title", "c"}, {"view", 1}, {"learned_on", "2023-01-01 10:00:00"}},
                    {{"title", "d"}, {"learned_on", "2024-03-15 07:00:00"}}});
        QCOMPARE(lesson.Db().CountWords(), QStringLiteral("4"));
        QCOMPARE(lesson.Db().CountViewed(), QStringLiteral("2"));
        QCOMPARE(lesson.Db().CountLearned(), QStringLiteral("2"));
        QCOMPARE(lesson.Db().CountNotLearned(), QStringLiteral("2"));
    }

    // One word learned at the stamp; whether it counts today, within 7 and within 28 days.
    void learnedWindows_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("learnedOn");
        QTest::addColumn<bool>("today");
        QTest::addColumn<bool>("in7");
        QTest::addColumn<bool>("in28");

        const QDateTime evening = FEvening;
        const QDateTime earlyMorning(QDate(2024, 3, 15), QTime(0, 30, 0));
        QTest::newRow("today") << evening << "2024-03-15 08:00:00" << true << true << true;
        QTest::newRow("today, later than now") << earlyMorning << "2024-03-15 23:59:59" << true << true << true;
        QTest::newRow("yesterday late") << earlyMorning << "2024-03-14 23:59:59" << false << true << true;
        QTest::newRow("exactly 7 days") << evening << "2024-03-08 20:30:00" << false << true << true;
        QTest::newRow("one second inside 7 days") << evening << "2024-03-08 20:30:01" << false << true << true;
        QTest::newRow("one second outside 7 days") << evening << "2024-03-08 20:29:59" << false << false << true;
        QTest::newRow("exactly 28 days, leap February") << evening << "2024-02-16 20:30:00" << false << false << true;
        QTest::newRow("one second outside 28 days") << evening << "2024-02-16 20:29:59" << false << false << false;
        QTest::newRow("a year ago") << evening << "2023-03-15 20:30:00" << false << false << false;
        QTest::newRow("tomorrow") << evening << "2024-03-16 09:00:00" << false << true << true;
        QTest::newRow("day text only, 7 days") << QDateTime(QDate(2024, 3, 15), QTime(0, 0)) << "2024-03-08"
                                               << false << true << true;
        QTest::newRow("across new year") << QDateTime(QDate(2024, 1, 3), QTime(9, 0)) << "2023-12-28 09:00:00"
                                         << false << true << true;
    }
    void learnedWindows()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, learnedOn);
        QFETCH(bool, today);
        QFETCH(bool, in7);
        QFETCH(bool, in28);

        TFakeClock clock(now);
        TScopedClock scope(clock);
        TLessonFixture lesson;
        lesson.Add({{{"title", "learned"}, {"learned_on", learnedOn}}, {{"title", "not learned"}}});
        QCOMPARE(lesson.Db().CountLearnedToday(), QString::number(int(today)));
        QCOMPARE(lesson.Db().CountLearned7Days(), QString::number(int(in7)));
        QCOMPARE(lesson.Db().CountLearned28Days(), QString::number(int(in28)));
    }

    // One schedule row; whether it counts in the day's, the 7-day and the 28-day counts
    // (scheduled and not learned alike, as the row is not learned).
    void scheduleWindows_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("today");
        QTest::addColumn<bool>("in7");
        QTest::addColumn<bool>("in28");

        const QDateTime evening = FEvening;
        const QDateTime midnight(QDate(2024, 3, 15), QTime(0, 0, 0));
        QTest::newRow("today") << evening << "2024-03-15" << true << true << true;
        QTest::newRow("6 days ago") << evening << "2024-03-09" << false << true << true;
        QTest::newRow("7 days ago in the evening") << evening << "2024-03-08" << false << false << true;
        QTest::newRow("7 days ago at midnight") << midnight << "2024-03-08" << false << true << true;
        QTest::newRow("27 days ago") << evening << "2024-02-17" << false << false << true;
        QTest::newRow("28 days ago in the evening") << evening << "2024-02-16" << false << false << false;
        QTest::newRow("28 days ago at midnight") << midnight << "2024-02-16" << false << false << true;
        QTest::newRow("tomorrow") << evening << "2024-03-16" << false << true << true;
    }
    void scheduleWindows()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, date);
        QFETCH(bool, today);
        QFETCH(bool, in7);
        QFETCH(bool, in28);

        TFakeClock clock(now);
        TScopedClock scope(clock);
        TLessonFixture lesson;
        const QList<qint32> ids = lesson.Add({{{"title", "a"}}, {{"title", "b"}}});
        lesson.AddScheduleRow(ids[0], date);
        lesson.AddScheduleRow(ids[1], date, QStringLiteral("%1 10:00:00").arg(date));
        QCOMPARE(lesson.Db().CountScheduledToday(), QString::number(2 * int(today)));
        QCOMPARE(lesson.Db().CountNotLearnedToday(), QString::number(int(today)));
        QCOMPARE(lesson.Db().CountScheduled7Days(), QString::number(2 * int(in7)));
        QCOMPARE(lesson.Db().CountScheduled28Days(), QString::number(2 * int(in28)));
        QCOMPARE(lesson.Db().CountNotLearned7Days(), QString::number(int(in7)));
        QCOMPARE(lesson.Db().CountNotLearned28Days(), QString::number(int(in28)));
    }

    // A word on three of the last seven days counts once; the day's counts take today's
    // rows only, and the day's not-learned count looks at the row, not at the word.
    void scheduledWordsCountOnce()
    {
        TFakeClock clock(FEvening);
        TScopedClock scope(clock);
        TLessonFixture lesson;
        const QList<qint32> ids = lesson.Add(
            {{{"title", "a"}, {"learned_on", "2024-03-15 09:00:00"}}, {{"title", "b"}}, {{"title", "c"}}},
            {{{"wid", 1}, {"date", "2024-03-10"}},
             {{"wid", 1}, {"date", "2024-03-12"}},
             {{"wid", 1}, {"date", "2024-03-15"}},
             {{"wid", 2}, {"date", "2024-03-15"}, {"learned", "2024-03-15 09:00:00"}},
             {{"wid", 3}, {"date", "2024-02-20"}}});
        QCOMPARE(ids, QList<qint32>({1, 2, 3}));
        QCOMPARE(lesson.Db().CountScheduled7Days(), QStringLiteral("2"));
        QCOMPARE(lesson.Db().CountScheduled28Days(), QStringLiteral("3"));
        QCOMPARE(lesson.Db().CountNotLearned7Days(), QStringLiteral("1"));
        QCOMPARE(lesson.Db().CountNotLearned28Days(), QStringLiteral("2"));
        QCOMPARE(lesson.Db().CountScheduledToday(), QStringLiteral("2"));
        QCOMPARE(lesson.Db().CountNotLearnedToday(), QStringLiteral("1"));
        QCOMPARE(lesson.Db().CountLearnedToday(), QStringLiteral("1"));
    }

    // Points per word as "learned,tested,practised,heard,saw,spelled" ('-' NULL), ';' between words.
    void totalPoints_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("total");

        QTest::newRow("all columns") << "3,1,2,4,5,100;0,0,0,0,1,7" << "16";
        QTest::newRow("spelling not counted") << "0,0,0,0,0,9" << "0";
        QTest::newRow("some NULLs") << "3,-,1,1,1,0;-,2,0,0,0,0" << "8";
        QTest::newRow("one column NULL everywhere") << "3,1,1,-,1,0;3,1,1,-,1,0" << "0";
        QTest::newRow("negative points") << "3,-5,-10,2,1,0" << "-9";
    }
    void totalPoints()
    {
        QFETCH(QString, points);
        QFETCH(QString, total);

        TFakeClock clock(FEvening);
        TScopedClock scope(clock);
        TLessonFixture lesson;
        const QStringList columns = {"learned_point", "tested_point", "practised_point",
                                     "heard_point", "saw_point", "spelled_point"};
        QList<QVariantMap> words;
        for (const QString &word : points.split(u';')) {
            QVariantMap row{{"title", word}};
            const QStringList values = word.split(u',');
            for (qsizetype i = 0; i < columns.size(); ++i)
                row.insert(columns[i], values[i] == u"-" ? QVariant() : QVariant(values[i].toInt()));
            words << row;
        }
        lesson.Add(words);
        QCOMPARE(lesson.Db().GetTotalPoints(), total);
    }

    // The first schedule day and now; the learning days.
    void learningDays_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("days");

        const QDateTime evening = FEvening;
        QTest::newRow("first day") << evening << QStringList{"2024-03-15"} << "1";
        QTest::newRow("six days earlier") << evening << QStringList{"2024-03-12", "2024-03-09", "2024-03-15"} << "7";
        QTest::newRow("at midnight") << QDateTime(QDate(2024, 3, 15), QTime(0, 0)) << QStringList{"2024-03-09"} << "7";
        QTest::newRow("over a year") << evening << QStringList{"2023-03-15", "2024-01-01"} << "367";
        QTest::newRow("unreadable day ignored") << evening << QStringList{"", "garbage", "2024-03-14"} << "2";
    }
    void learningDays()
    {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, dates);
        QFETCH(QString, days);

        TFakeClock clock(now);
        TScopedClock scope(clock);
        TLessonFixture lesson;
        QList<QVariantMap> rows;
        for (const QString &date : dates)
            rows << QVariantMap{{"wid", 1}, {"date", date}};
        lesson.Add({{{"title", "a"}}}, rows);
        QCOMPARE(lesson.Db().GetLearningDays(), days);
    }

    // A store that cannot open: every count reads "0"; the learning days pass the error on.
    void closedStore()
    {
        TFakeClock clock(FEvening);
        TScopedClock scope(clock);
        QTemporaryDir dir;
        TLessonStore db(dir.filePath(QStringLiteral("missing.dat")));
        QCOMPARE(db.CountWords(), QStringLiteral("0"));
        QCOMPARE(db.CountLearned7Days(), QStringLiteral("0"));
        QCOMPARE(db.GetTotalPoints(), QStringLiteral("0"));
        QVERIFY_THROWS_EXCEPTION(std::exception, db.GetLearningDays());
    }
};

QTEST_GUILESS_MAIN(TestLessonStats)
#include "tst_lessonstats.moc"

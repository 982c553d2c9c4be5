#include "base/Clock.h"
#include "base/ConvertError.h"
#include "base/DateHelpers.h"
#include "support/FakeClock.h"

#include <QTest>

class TestDateHelpers : public QObject
{
    Q_OBJECT

private slots:
    void formatsReadTheClock_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("time");
        QTest::newRow("afternoon") << QDateTime(QDate(2017, 1, 2), QTime(13, 5, 9))
                                   << "2017-01-02" << "2017-01-02 13:05:09" << "13:05:09";
        QTest::newRow("midnight") << QDateTime(QDate(2017, 1, 1), QTime(0, 0, 0))
                                  << "2017-01-01" << "2017-01-01 00:00:00" << "00:00:00";
        QTest::newRow("year end") << QDateTime(QDate(2016, 12, 31), QTime(23, 59, 59))
                                  << "2016-12-31" << "2016-12-31 23:59:59" << "23:59:59";
        QTest::newRow("leap day") << QDateTime(QDate(2016, 2, 29), QTime(7, 0, 1))
                                  << "2016-02-29" << "2016-02-29 07:00:01" << "07:00:01";
    }
    void formatsReadTheClock()
    {
        QFETCH(QDateTime, now);
        TFakeClock clock(now);
        TScopedClock scope(clock);
        QFETCH(QString, today);
        QFETCH(QString, stamp);
        QFETCH(QString, time);
        QCOMPARE(TodayStr(), today);
        QCOMPARE(NowStr(), stamp);
        QCOMPARE(TimeStr(), time);
    }

    void scopedClockRestoresThePreviousOne()
    {
        TFakeClock outer(QDateTime(QDate(2020, 5, 6), QTime(1, 2, 3)));
        TScopedClock outerScope(outer);
        {
            TFakeClock inner(QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
            TScopedClock innerScope(inner);
            QCOMPARE(TodayStr(), QStringLiteral("1999-01-01"));
        }
        QCOMPARE(TodayStr(), QStringLiteral("2020-05-06"));
        outer.AdvanceSecs(24 * 3600);
        QCOMPARE(TodayStr(), QStringLiteral("2020-05-07"));
    }

    void parseDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: the clock's now
        QTest::newRow("stamp") << "2017-01-02 13:05:09" << QDateTime(QDate(2017, 1, 2), QTime(13, 5, 9));
        QTest::newRow("leap day") << "2016-02-29 00:00:00" << QDateTime(QDate(2016, 2, 29), QTime(0, 0));
        QTest::newRow("short parts") << "2017-1-2 3:4:5" << QDateTime(QDate(2017, 1, 2), QTime(3, 4, 5));
        QTest::newRow("no seconds") << "2017-01-02 13:05" << QDateTime(QDate(2017, 1, 2), QTime(13, 5));
        QTest::newRow("no blank") << "2017-01-02" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("no leap day") << "2017-02-29 00:00:00" << QDateTime();
        QTest::newRow("bad month") << "2017-13-01 00:00:00" << QDateTime();
        QTest::newRow("bad hour") << "2017-01-02 24:00:00" << QDateTime();
        QTest::newRow("letters") << "2017-01-0x 10:00:00" << QDateTime();
        QTest::newRow("slashes") << "2017/01/02 10:00:00" << QDateTime();
        QTest::newRow("time text") << "2017-01-02 abc" << QDateTime();
    }
    void parseDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        TFakeClock clock(QDateTime(QDate(2021, 7, 8), QTime(9, 10, 11)));
        TScopedClock scope(clock);
        QCOMPARE(ParseDateTimeStr(text), expected.isValid() ? expected : clock.Now());
    }

    void addDays_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("expected");
        QTest::newRow("month end") << "2017-01-31" << "1" << "2017-02-01";
        QTest::newRow("empty count") << "2017-01-31" << "" << "2017-01-31";
        QTest::newRow("back over year end") << "2017-01-31" << "-31" << "2016-12-31";
        QTest::newRow("into leap day") << "2016-02-28" << "1" << "2016-02-29";
        QTest::newRow("over leap day") << "2016-02-28" << "2" << "2016-03-01";
        QTest::newRow("no leap day") << "2017-02-28" << "1" << "2017-03-01";
        QTest::newRow("year end") << "2016-12-31" << "1" << "2017-01-01";
        QTest::newRow("week back") << "2017-01-02" << "-7" << "2016-12-26";
        QTest::newRow("plus sign, blanks") << "2017-01-02" << "  +28" << "2017-01-30";
        QTest::newRow("bad day counts from today") << "yesterday" << "1" << "2021-07-09";
    }
    void addDays()
    {
        TFakeClock clock(QDateTime(QDate(2021, 7, 8), QTime(9, 10, 11)));
        TScopedClock scope(clock);
        QFETCH(QString, day);
        QFETCH(QString, days);
        QFETCH(QString, expected);
        QCOMPARE(AddDaysToDate(day, days), expected);
    }

    void addDaysRejectsNonIntegerCount_data()
    {
        QTest::addColumn<QString>("days");
        QTest::newRow("word") << "two";
        QTest::newRow("trailing blank") << "1 ";
        QTest::newRow("fraction") << "1.5";
        QTest::newRow("too big") << "2147483648";
    }
    void addDaysRejectsNonIntegerCount()
    {
        QFETCH(QString, days);
        QVERIFY_THROWS_EXCEPTION(EConvertError, AddDaysToDate(QStringLiteral("2017-01-02"), days));
    }

    void secondsToHMS_data()
    {
        QTest::addColumn<qint32>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hour") << 3725 << "1:2:5";
        QTest::newRow("under a minute") << 59 << "0:0:59";
        QTest::newRow("zero") << 0 << "0:0:0";
        QTest::newRow("day") << 86400 << "24:0:0";
        QTest::newRow("negative") << -3725 << "-1:-2:-5";
    }
    void secondsToHMS()
    {
        QFETCH(qint32, seconds);
        QFETCH(QString, expected);
        QCOMPARE(SecondsToHMS(seconds), expected);
    }
};

QTEST_GUILESS_MAIN(TestDateHelpers)
#include "tst_datehelpers.moc"

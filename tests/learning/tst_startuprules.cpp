#include "learning/StartupRules.h"

#include <QTest>

class TestStartupRules : public QObject
{
    Q_OBJECT

private slots:
    // The list of a consolidation day, one a day, the end of the month first.
    void consolidationKind_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("lastDone");
        QTest::addColumn<bool>("endMonth");
        QTest::addColumn<bool>("endWeek");
        QTest::addColumn<bool>("middleWeek");
        QTest::addColumn<int>("kind");
        const QDate friday27(2024, 9, 27);
        const QDate wednesday27(2024, 3, 27);
        const QDate saturday27(2024, 4, 27);
        const QDate friday(2024, 3, 15);
        const QDate wednesday(2024, 3, 13);
        const QDate thursday(2024, 3, 14);
        QTest::newRow("27th Friday") << friday27 << "" << true << true << true << 14;
        QTest::newRow("27th Friday, end of month off") << friday27 << "" << false << true << true << 13;
        QTest::newRow("27th Wednesday, end of month off") << wednesday27 << "" << false << true << true << 12;
        QTest::newRow("27th Saturday") << saturday27 << "" << true << false << false << 14;
        QTest::newRow("27th Saturday, end of month off") << saturday27 << "" << false << true << true << 0;
        QTest::newRow("Friday") << friday << "2024-03-14" << true << true << true << 13;
        QTest::newRow("Friday, end of week off") << friday << "" << true << false << true << 0;
        QTest::newRow("Wednesday") << wednesday << "" << true << true << true << 12;
        QTest::newRow("Wednesday, middle of week off") << wednesday << "" << true << true << false << 0;
        QTest::newRow("Thursday") << thursday << "" << true << true << true << 0;
        QTest::newRow("Friday, handled today") << friday << "2024-03-15" << true << true << true << 0;
        QTest::newRow("27th, handled today") << friday27 << "2024-09-27" << true << true << true << 0;
        QTest::newRow("Friday, handled a week ago") << friday << "2024-03-08" << true << true << true << 13;
    }
    void consolidationKind()
    {
        QFETCH(QDate, day);
        QFETCH(QString, lastDone);
        QFETCH(bool, endMonth);
        QFETCH(bool, endWeek);
        QFETCH(bool, middleWeek);
        QFETCH(int, kind);
        QCOMPARE(ConsolidationKind(day, lastDone, {endMonth, endWeek, middleWeek}), kind);
    }

    void dailyDatesReset_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<QString>("lastRun");
        QTest::addColumn<bool>("reset");
        QTest::newRow("again today") << false << "2024-03-14" << false;
        QTest::newRow("first start of the day") << false << "2024-03-13" << true;
        QTest::newRow("catalogue just made") << true << "2024-03-14" << true;
        QTest::newRow("no date") << false << "" << true;
    }
    void dailyDatesReset()
    {
        QFETCH(bool, firstRun);
        QFETCH(QString, lastRun);
        QFETCH(bool, reset);
        QCOMPARE(ShouldResetDailyDates(firstRun, lastRun, QStringLiteral("2024-03-14")), reset);
    }
};

QTEST_GUILESS_MAIN(TestStartupRules)
#include "tst_startuprules.moc"

// The statistics window's logic: the completion percentage and the lesson
// caption, every figure of a small lesson on a fixed day, a closed or unreadable
// store, and what the clicks open.

#include "support/FakeScheduler.h"
#include "support/RecordingPorts.h"
#include "support/TodayLesson.h"

#include "screens/statistics/Statistics.h"
#include "screens/wordlists/WordLists.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QFile>
#include <QTest>

namespace {

class TFakeStatisticsView final : public TStatisticsView
{
public:
    bool IsWindowVisible() const override { return Visible; }
    void ShowWindow() override
    {
        Calls << QStringLiteral("Show");
        Visible = true;
    }
    void CloseWindow() override
    {
        Calls << QStringLiteral("Close");
        Visible = false;
    }
    void ShowFigures(const TStatisticsFigures &figures) override
    {
        Calls << QStringLiteral("Figures");
        Shown = figures;
    }
    void SetStayOnTop() override { Calls << QStringLiteral("StayOnTop"); }

    bool Visible = false;
    QStringList Calls;
    TStatisticsFigures Shown;
};

// The clock set before the lesson builds today's list.
struct TClockAtNine
{
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler};
    TClockAtNine() { Scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0)); }
};

QVariantMap Word(const QString &title, const QVariantMap &more = {})
{
    QVariantMap word = more;
    word.insert(QStringLiteral("title"), title);
    return word;
}

// Eight words on 12 December 2026: "one" learned today, "two" five days ago,
// "three" twenty days ago (each in the list of that day, "three" not learned
// there), the other five in today's list.
struct TStatWorld : TClockAtNine
{
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson{State,
                        {Word(QStringLiteral("one"), {{QStringLiteral("view"), 3},
                                                      {QStringLiteral("learned_on"), QStringLiteral("2026-12-12 08:00:00")},
                                                      {QStringLiteral("learned_point"), 3},
                                                      {QStringLiteral("tested_point"), 2}}),
                         Word(QStringLiteral("two"), {{QStringLiteral("view"), 1},
                                                      {QStringLiteral("learned_on"), QStringLiteral("2026-12-07 10:00:00")}}),
                         Word(QStringLiteral("three"), {{QStringLiteral("view"), 2},
                                                        {QStringLiteral("learned_on"), QStringLiteral("2026-11-22 10:00:00")}}),
                         Word(QStringLiteral("four")), Word(QStringLiteral("five")), Word(QStringLiteral("six")),
                         Word(QStringLiteral("seven")), Word(QStringLiteral("eight"))},
                        Ports.Notices, Ports.ModeLabel};
    TFakeStatisticsView View;
    QList<int> Opened;
    QStringList Links;
    TStatistics Statistics{State, View,
                           TStatisticsLinks{[this](int kind) {
                                                Opened << kind;
                                                Links << QStringLiteral("OpenWordList");
                                            },
                                            [this] { Links << QStringLiteral("OpenLessonManager"); },
                                            [this](int topic) { Links << QStringLiteral("Help%1").arg(topic); },
                                            [this] { Links << QStringLiteral("HideHelp"); }}};

    TStatWorld()
    {
        TLessonStore &db = *State.LessonDatabase;
        const QList<qint32> &ids = Lesson.Ids;
        // Today's list holds the five unlearned words; the learned ones were in other lists.
        db.ExecuteBound(QStringLiteral("INSERT INTO wods(wid, date, learned) VALUES (?, ?, ?), (?, ?, ?)"),
                        {ids.at(0), QStringLiteral("2026-12-12"), QStringLiteral("2026-12-12 08:00:00"), ids.at(1),
                         QStringLiteral("2026-12-07"), QStringLiteral("2026-12-07 10:00:00")});
        db.ExecuteBound(QStringLiteral("INSERT INTO wods(wid, date) VALUES (?, ?)"),
                        {ids.at(2), QStringLiteral("2026-11-22")});
        State.Session.CurrentLesson.id = -5;
        State.Session.CurrentLesson.lesson_name = QStringLiteral("Tiếng Anh giao tiếp");
    }
};

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void completionPercent_data()
    {
        QTest::addColumn<qint64>("learned");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("percent");
        QTest::newRow("50 of 200") << qint64(50) << qint64(200) << qint64(25);
        QTest::newRow("1 of 3") << qint64(1) << qint64(3) << qint64(33);
        QTest::newRow("2 of 3") << qint64(2) << qint64(3) << qint64(67);
        QTest::newRow("1 of 8, half to even down") << qint64(1) << qint64(8) << qint64(12);
        QTest::newRow("3 of 8, half to even up") << qint64(3) << qint64(8) << qint64(38);
        QTest::newRow("1 of 40, exactly 2.5") << qint64(1) << qint64(40) << qint64(2);
        QTest::newRow("1 of 200, exactly 0.5") << qint64(1) << qint64(200) << qint64(0);
        QTest::newRow("3 of 200, exactly 1.5") << qint64(3) << qint64(200) << qint64(2);
        QTest::newRow("all") << qint64(7) << qint64(7) << qint64(100);
        QTest::newRow("no words") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("large lesson") << qint64(33333) << qint64(50000) << qint64(67);
    }
    void completionPercent()
    {
        QFETCH(qint64, learned);
        QFETCH(qint64, words);
        QFETCH(qint64, percent);
        QCOMPARE(CompletionPercent(learned, words), percent);
    }

    void lessonCaption_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const QString a34(34, u'a');
        QTest::newRow("sample lesson") << true << QStringLiteral("whatever") << QStringLiteral("100 từ căn bản");
        QTest::newRow("35 units stay") << false << QString(35, u'b') << QString(35, u'b');
        QTest::newRow("40 units cut") << false << QString(40, u'c') << QString(35, u'c') + QStringLiteral("...");
        QTest::newRow("Vietnamese precomposed") << false << QStringLiteral("Bài học tiếng Anh về những đồ vật trong nhà")
                                                << QStringLiteral("Bài học tiếng Anh về những đồ vật t...");
        QTest::newRow("surrogate pair across the cut")
            << false << a34 + QStringLiteral("\U0001F600 and more") << a34 + QStringLiteral("...");
        QTest::newRow("combining mark after the cut")
            << false << a34 + QStringLiteral("e\u0301 and more") << a34 + QStringLiteral("...");
        QTest::newRow("empty name") << false << QString() << QString();
    }
    void lessonCaption()
    {
        QFETCH(bool, sample);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QCOMPARE(LessonCaption(sample, name), caption);
    }

    void figuresOfALesson()
    {
        TStatWorld w;
        w.Statistics.Refresh();
        const TStatisticsFigures &f = w.View.Shown;
        QCOMPARE(f.TotalAll, QStringLiteral("8"));
        QCOMPARE(f.Viewed, QStringLiteral("3"));
        QCOMPARE(f.Learned, QStringLiteral("3"));
        QCOMPARE(f.Remain, QStringLiteral("5"));
        QCOMPARE(f.Days, QStringLiteral("Ngày: 21"));
        QCOMPARE(f.ViewedToday, QStringLiteral("6"));
        QCOMPARE(f.LearnedToday, QStringLiteral("1"));
        QCOMPARE(f.RemainToday, QStringLiteral("5"));
        QCOMPARE(f.ViewedWeek, QStringLiteral("7"));
        QCOMPARE(f.LearnedWeek, QStringLiteral("2"));
        QCOMPARE(f.RemainWeek, QStringLiteral("5"));
        QCOMPARE(f.ViewedMonth, QStringLiteral("8"));
        QCOMPARE(f.LearnedMonth, QStringLiteral("3"));
        QCOMPARE(f.RemainMonth, QStringLiteral("6"));
        QCOMPARE(f.Percent, QStringLiteral("38%"));
        QCOMPARE(f.Point, QStringLiteral("Điểm: 5"));
        QCOMPARE(f.LessonName, QStringLiteral("Tiếng Anh giao tiếp"));
        // The counts went to the settings first, and the window stays on top.
        QCOMPARE(ReadSetting(QString::fromLatin1(SettingKey::Learned), {}), QStringLiteral("3"));
        QCOMPARE(ReadSetting(QString::fromLatin1(SettingKey::Loved), {}), QStringLiteral("0"));
        QCOMPARE(w.View.Calls, (QStringList{QStringLiteral("Figures"), QStringLiteral("StayOnTop")}));
        // Each control shows its own figure.
        QCOMPARE(StatisticsFigure(f, TStatControl::LabelRemainWeek), f.RemainWeek);
        QCOMPARE(StatisticsFigure(f, TStatControl::PanelPoint), f.Point);

        WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
        w.Statistics.Refresh();
        QCOMPARE(w.View.Shown.LessonName, QStringLiteral("100 từ căn bản"));
    }

    void emptyLessonShowsZeros()
    {
        TStatWorld w;
        w.State.LessonDatabase->ExecuteBound(QStringLiteral("DELETE FROM wods"), {});
        w.State.LessonDatabase->ExecuteBound(QStringLiteral("DELETE FROM nodes"), {});
        w.Statistics.Refresh();
        const TStatisticsFigures &f = w.View.Shown;
        for (const QString &count : {f.TotalAll, f.Viewed, f.Learned, f.Remain, f.ViewedToday, f.LearnedToday,
                                     f.RemainToday, f.ViewedWeek, f.LearnedWeek, f.RemainWeek, f.ViewedMonth,
                                     f.LearnedMonth, f.RemainMonth})
            QCOMPARE(count, QStringLiteral("0"));
        QCOMPARE(f.Percent, QStringLiteral("0%"));
        QCOMPARE(f.Days, QStringLiteral("Ngày: 1"));
    }

    // The loop may leave the store closed: it is opened for the counting and
    // closed again.
    void closedStoreIsOpenedForTheRefresh()
    {
        TStatWorld w;
        w.State.LessonDatabase->Disconnect();
        w.Statistics.Refresh();
        QCOMPARE(w.View.Shown.TotalAll, QStringLiteral("8"));
        QCOMPARE(w.View.Shown.Days, QStringLiteral("Ngày: 21"));
        QVERIFY(!w.State.LessonDatabase->Connected());
    }

    // A store that does not read never ends the program: zeros and "Ngày: 0".
    void unreadableStoreShowsNoDays()
    {
        TStatWorld w;
        const QString damaged = GetCurrentLessonDbPath() + QStringLiteral(".damaged");
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        w.State.LessonDatabase->Disconnect();
        w.State.LessonDatabase->SetDatabaseName(damaged);
        w.Statistics.Refresh();
        QCOMPARE(w.View.Shown.Days, QStringLiteral("Ngày: 0"));
        QCOMPARE(w.View.Shown.TotalAll, QStringLiteral("0"));
        QCOMPARE(w.View.Shown.Percent, QStringLiteral("0%"));
    }

    void toggleShowsHelpAndRefreshesFirst()
    {
        TStatWorld w;
        w.Statistics.Toggle();
        QCOMPARE(w.Links, QStringList{QStringLiteral("Help14")});
        QCOMPARE(w.View.Calls,
                 (QStringList{QStringLiteral("Figures"), QStringLiteral("StayOnTop"), QStringLiteral("Show")}));
        QVERIFY(w.View.Visible);
        w.View.Calls.clear();
        w.Statistics.Toggle();
        QCOMPARE(w.View.Calls, QStringList{QStringLiteral("Close")});
        QCOMPARE(w.Links.last(), QStringLiteral("HideHelp"));
    }

    // Others' refresh counts again only while the window shows.
    void refreshIfVisible()
    {
        TStatWorld w;
        w.Statistics.RefreshIfVisible();
        QVERIFY(w.View.Calls.isEmpty());
        w.View.Visible = true;
        w.Statistics.RefreshIfVisible();
        QCOMPARE(w.View.Calls.first(), QStringLiteral("Figures"));
    }

    void counterClickOpensItsList_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("kind");
        using C = TStatControl;
        QTest::newRow("total") << int(C::PanelTotalAll) << int(wlWholeLesson);
        QTest::newRow("viewed") << int(C::PanelViewed) << int(wlShownEver);
        QTest::newRow("learned") << int(C::PanelLearned) << int(wlLearned);
        QTest::newRow("remain") << int(C::PanelRemain) << int(wlNotLearned);
        QTest::newRow("viewed today") << int(C::LabelViewedToday) << int(wlShownToday);
        QTest::newRow("learned today") << int(C::LabelLearnedToday) << int(wlLearnedToday);
        QTest::newRow("remain today") << int(C::LabelRemainToday) << int(wlNotLearnedToday);
        QTest::newRow("viewed week") << int(C::LabelViewedWeek) << int(wlScheduledWeek);
        QTest::newRow("learned week") << int(C::LabelLearnedWeek) << int(wlLearnedWeek);
        QTest::newRow("remain week") << int(C::LabelRemainWeek) << int(wlNotLearnedWeek);
        QTest::newRow("viewed month") << int(C::LabelViewedMonth) << int(wlScheduledMonth);
        QTest::newRow("learned month") << int(C::LabelLearnedMonth) << int(wlLearnedMonth);
        QTest::newRow("remain month") << int(C::LabelRemainMonth) << int(wlNotLearnedMonth);
        QTest::newRow("days: nothing") << int(C::PanelDays) << -1;
        QTest::newRow("percent: nothing") << int(C::PanelPercent) << -1;
        QTest::newRow("point: nothing") << int(C::PanelPoint) << -1;
        QTest::newRow("lesson name: nothing") << int(C::LabelLessonName) << -1;
    }
    void counterClickOpensItsList()
    {
        QFETCH(int, control);
        QFETCH(int, kind);
        TStatWorld w;
        w.View.Visible = true;
        w.Statistics.CounterClick(TStatControl(control));
        if (kind < 0) {
            QVERIFY(w.Opened.isEmpty());
            QVERIFY(w.View.Visible);
            return;
        }
        QCOMPARE(w.Opened, QList<int>{kind});
        QCOMPARE(w.View.Calls, QStringList{QStringLiteral("Close")}); // after the list opened
        QVERIFY(!w.View.Visible);
    }

    void lessonManagerClosesThisWindowFirst()
    {
        TStatWorld w;
        w.View.Visible = true;
        w.Statistics.LessonManagerClick();
        QVERIFY(!w.View.Visible);
        QCOMPARE(w.Links, QStringList{QStringLiteral("OpenLessonManager")});
    }

    // Every figure control has its hint and colours, and the counts their hover colours.
    void looksOfTheCounters()
    {
        QCOMPARE(StatisticsCounters().size(), 17);
        for (int i = 0; i < StatisticsCounters().size(); ++i)
            QCOMPARE(int(StatisticsCounters().at(i).Control), i);
        const TStatCounterLook &remainWeek = StatisticsCounter(TStatControl::LabelRemainWeek);
        QCOMPARE(remainWeek.Hint, QStringLiteral("Số từ chưa nhớ trong tuần"));
        QCOMPARE(remainWeek.Background, QColor(0x56, 0xc5, 0xff));
        QCOMPARE(remainWeek.EnterText, QColor(255, 255, 0));
        QCOMPARE(remainWeek.LeaveText, QColor(0x2b, 0x63, 0x80));
        const TStatCounterLook &total = StatisticsCounter(TStatControl::PanelTotalAll);
        QCOMPARE(total.EnterText, QColor(0, 255, 0));
        QCOMPARE(total.LeaveText, QColor(255, 255, 0));
        QVERIFY(!StatisticsCounter(TStatControl::PanelPoint).Text.isValid()); // the system's colour
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"

#include "base/Clock.h"
#include "base/Timer.h"
#include "base/Wait.h"
#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "screens/panel/LearningLoop.h"
#include "screens/wordlists/WordLists.h"
#include "storage/Settings.h"
#include "storage/WordListStore.h"
#include "support/FakeClock.h"
#include "support/FaultVfs.h"
#include "support/ManualTimers.h"
#include "support/RecordingPorts.h"
#include "support/RecordingWordListWindows.h"
#include "support/RecordingWaiter.h"
#include "support/TodayLesson.h"

#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

// Six words at 20:30 on 15 March 2024 (2024 is a leap year), their schedule rows added in
// this order:
//   1 a  viewed, learned today at 08:00; rows today (learned) and 10 March (learned)
//   2 b  viewed, loved 1 Jan 2024, not learned; row today
//   3 c  never shown
//   4 d  viewed, learned 1 March, loved 1 Dec 2023; row 1 March (learned)
//   5 e  viewed, learned 10 March; rows 10 March (learned) and 1 Feb
//   6 f  not learned; rows 12 March and 20 February
const QDateTime kNow(QDate(2024, 3, 15), QTime(20, 30));

QList<QVariantMap> Words()
{
    auto word = [](const char *title, int view, const QVariant &learned, const QVariant &loved) {
        return QVariantMap{{QStringLiteral("title"), QString::fromLatin1(title)},
                           {QStringLiteral("view"), view},
                           {QStringLiteral("learned_on"), learned},
                           {QStringLiteral("loved_on"), loved}};
    };
    return {word("a", 2, QStringLiteral("2024-03-15 08:00:00"), QVariant()),
            word("b", 1, QVariant(), QStringLiteral("2024-01-01 10:00:00")),
            word("c", 0, QVariant(), QVariant()),
            word("d", 3, QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("2023-12-01 10:00:00")),
            word("e", 1, QStringLiteral("2024-03-10 10:00:00"), QVariant()),
            word("f", 0, QVariant(), QVariant())};
}

struct TListWorld
{
    TFakeClock Clock{kNow};
    TScopedClock ClockScope{Clock};
    TRecordingWaiter Waiter;
    TScopedWaiter WaiterScope{Waiter};
    TManualTimers Timers;
    TScopedTimerFactory TimerScope{Timers};
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson;
    TRecordingWordListWindows Windows;
    std::unique_ptr<TLearningLoop> Loop;
    std::unique_ptr<TWordLists> Lists;
    QString Clipboard; // what the lists read from the clipboard

    explicit TListWorld(const QList<QVariantMap> &words = Words())
        : Lesson(State, words, Ports.Notices, Ports.ModeLabel)
    {
        Sql(QStringLiteral("DELETE FROM wods"));
        Loop = std::make_unique<TLearningLoop>(State, Ports.Ports);
        Lists = std::make_unique<TWordLists>(State, Ports.Ports, *Loop, Windows, [this] { return Clipboard; });
    }
    void Sql(const QString &sql, const QVariantList &values = {}) { State.LessonDatabase->ExecuteBound(sql, values); }
    void Row(int wid, const char *date, const QVariant &learned = QVariant())
    {
        Sql(QStringLiteral("INSERT INTO wods (wid, date, learned) VALUES (?, ?, ?)"),
            {wid, QString::fromLatin1(date), learned});
    }
    void Schedule()
    {
        Row(1, "2024-03-15", QStringLiteral("2024-03-15 08:00:00"));
        Row(1, "2024-03-10", QStringLiteral("2024-03-15 08:00:00"));
        Row(2, "2024-03-15");
        Row(4, "2024-03-01", QStringLiteral("2024-03-01 09:00:00"));
        Row(5, "2024-03-10", QStringLiteral("2024-03-10 10:00:00"));
        Row(5, "2024-02-01");
        Row(6, "2024-03-12");
        Row(6, "2024-02-20");
    }
    // The titles the banner showed.
    QStringList Captions() const
    {
        return Ports.Log.ActionsOf(QStringLiteral("Panel")).filter(QStringLiteral("Panel.ShowListCaption("));
    }
    QStringList Errors() const
    {
        QStringList texts;
        for (const auto &notice : Ports.Notices.Shown)
            if (notice.Kind == TNoticeKind::Error)
                texts << notice.Text;
        return texts;
    }
};

} // namespace

class TestWordLists : public QObject
{
    Q_OBJECT

private slots:
    // Every connection goes through the fault layer (it passes everything until armed).
    void initTestCase() { QCOMPARE(FaultVfs::MakeDefaultUnderCodec(), SQLITE_OK); }
    void cleanup() { FaultVfs::Disarm(); }

    // Every kind with its title and its list, with WordListHideLearned off and on.
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("idsHidingLearned");

        auto row = [](int kind, const char *title, const char *ids, const char *hidden) {
            QTest::addRow("kind %d", kind) << kind << QString::fromUtf8(title) << QString::fromLatin1(ids)
                                           << QString::fromLatin1(hidden);
        };
        row(0, "Từ phản xạ hôm nay", "1 2", "2");
        row(1, "Từ đã nhớ hôm nay", "1", "1");
        row(2, "Từ chưa nhớ hôm nay", "2", "2");
        row(3, "Từ phản xạ từ trước đến nay", "1 2 4 5", "2");
        row(4, "Từ bạn đã nhớ", "4 5 1", "4 5 1");
        row(5, "Từ bạn chưa nhớ", "2 3 6", "2 3 6");
        row(6, "Từ có trong bài học", "1 2 3 4 5 6", "2 3 6");
        // Today's schedule under two titles.
        row(9, "Từ sẽ Học hôm nay", "1 2", "2");
        row(10, "Từ sẽ Ôn hôm nay", "1 2", "2");
        row(11, "Từ bạn thích", "4 2", "2");
        // 12 and 13 are the same list.
        row(12, "Từ bạn đã nhớ giữa tuần", "5 1", "5 1");
        row(13, "Từ bạn đã nhớ trong tuần", "5 1", "5 1");
        row(14, "Từ bạn đã nhớ trong tháng", "4 5 1", "4 5 1");
        // Each word once, at its earliest day in the window.
        row(15, "Từ phản xạ trong tuần", "1 5 6 2", "6 2");
        row(16, "Từ phản xạ trong tháng", "6 4 1 5 2", "6 2");
        row(17, "Từ chưa nhớ trong tuần", "6 2", "6 2");
        row(18, "Từ chưa nhớ trong tháng", "6 2", "6 2");
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, ids);
        QFETCH(QString, idsHidingLearned);
        TListWorld world;
        world.Schedule();
        for (const bool hide : {false, true}) {
            WriteBoolSetting(QString::fromLatin1(SettingKey::WordListHideLearned), hide);
            world.Ports.Log.Clear();
            world.Lists->LoadWordList(kind);
            QCOMPARE(world.State.Session.CurrentListIds.join(u' '), hide ? idsHidingLearned : ids);
            QCOMPARE(world.Captions(),
                     QStringList{QStringLiteral("Panel.ShowListCaption(%1)").arg(title)});
            QVERIFY(world.Errors().isEmpty());
            QVERIFY2(!world.State.LessonDatabase->Connected(), "the load closes the word store");
        }
    }

    // The 7- and 28-day lists follow the clock: a week later the week's words are gone.
    void windowsFollowTheClock()
    {
        TListWorld world;
        world.Schedule();
        world.Clock.Set(QDateTime(QDate(2024, 3, 22), QTime(7, 0)));
        TWordListStore store(*world.State.LessonDatabase);
        QCOMPARE(store.ListLearned7Days(), QStringList{QStringLiteral("1")});
        QVERIFY(store.ListScheduled7Days(false).isEmpty()); // 15 March is 7.29 days back
        world.Clock.Set(QDateTime(QDate(2024, 3, 19), QTime(12, 0)));
        QCOMPARE(store.ListScheduled7Days(false).join(u' '), QStringLiteral("1 2"));
        world.Clock.Set(QDateTime(QDate(2024, 3, 23), QTime(9, 0)));
        QVERIFY(store.ListLearned7Days().isEmpty());
        QCOMPARE(store.ListLearned28Days().join(u' '), QStringLiteral("4 5 1"));
    }

    void emptyListNotice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("notice");
        QTest::newRow("learned") << 4 << QStringLiteral("Bạn chưa nhớ từ nào!");
        QTest::newRow("loved") << 11 << QStringLiteral("Không có từ nào!");
        QTest::newRow("learned this week") << 13 << QStringLiteral("Không có từ nào!");
    }
    // Opening an empty list in the word table: the notice, both windows closed, nothing shown.
    void emptyListNotice()
    {
        QFETCH(int, kind);
        QFETCH(QString, notice);
        TListWorld world({{{QStringLiteral("title"), QStringLiteral("x")}}});
        world.Lists->OpenWordList(kind);
        QVERIFY(world.State.Session.CurrentListIds.isEmpty());
        QCOMPARE(world.Errors(), QStringList{notice});
        QVERIFY(world.Windows.TableKinds.isEmpty());
        QVERIFY(!world.Ports.Log.Has(QStringLiteral("Exercises.StopPractise")));
    }

    void openWordTable()
    {
        TListWorld world;
        world.Schedule();
        world.Lists->OpenLovedWords();
        QCOMPARE(world.Windows.TableKinds, QList<int>{11});
        QVERIFY(world.Ports.Log.Has(QStringLiteral("Exercises.StopPractise")));
        QVERIFY(world.Ports.Log.Has(QStringLiteral("Exercises.StopTesting")));
    }

    // The consolidation lists on a day with words learned in the window and on one without.
    void consolidation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("title"); // empty: none shown, nothing opens
        QTest::addColumn<QString>("ids");
        QTest::newRow("mid-week") << 12 << kNow << QStringLiteral("Củng cố tự động giữa tuần những từ bạn đã nhớ")
                                  << QStringLiteral("5 1");
        QTest::newRow("end of week") << 13 << kNow << QStringLiteral("Củng cố tự động những từ bạn đã nhớ trong tuần")
                                     << QStringLiteral("5 1");
        QTest::newRow("end of month") << 14 << kNow
                                      << QStringLiteral("Củng cố tự động những từ bạn đã nhớ trong tháng")
                                      << QStringLiteral("4 5 1");
        const QDateTime later(QDate(2024, 6, 1), QTime(9, 0));
        QTest::newRow("mid-week, none") << 12 << later << QString() << QString();
        QTest::newRow("end of week, none") << 13 << later << QString() << QString();
        QTest::newRow("end of month, none") << 14 << later << QString() << QString();
    }
    void consolidation()
    {
        QFETCH(int, kind);
        QFETCH(QDateTime, now);
        QFETCH(QString, title);
        QFETCH(QString, ids);
        TListWorld world;
        world.Schedule();
        world.Clock.Set(now);
        world.State.Consolidating = true;
        world.Lists->OpenConsolidationList(kind);
        QCOMPARE(world.State.Session.CurrentListIds.join(u' '), ids);
        QVERIFY(world.Ports.Notices.Shown.isEmpty());
        const QStringList panel = world.Captions();
        if (title.isEmpty()) {
            QVERIFY(panel.isEmpty());
            QVERIFY(world.Windows.WallKinds.isEmpty());
            QVERIFY(!world.Ports.Log.Has(QStringLiteral("Exercises.StopPractise")));
        } else {
            QCOMPARE(panel, QStringList{QStringLiteral("Panel.ShowListCaption(%1)").arg(title)});
            QCOMPARE(world.Windows.WallKinds, QList<int>{kind});
            QVERIFY(world.Ports.Log.Has(QStringLiteral("Exercises.StopPractise")));
        }
    }

    // The word table's read-all: the table's list goes to the wall unchanged; empty, a notice.
    void readAllFromTable()
    {
        TListWorld world;
        world.Schedule();
        world.State.Session.CurrentListIds = {QStringLiteral("3")};
        world.Lists->OpenConsolidationList(6);
        QCOMPARE(world.State.Session.CurrentListIds, QStringList{QStringLiteral("3")});
        QCOMPARE(world.Windows.WallKinds, QList<int>{6});
        world.State.Session.CurrentListIds.clear();
        world.Lists->OpenConsolidationList(6);
        QCOMPARE(world.Errors(), QStringList{QStringLiteral("Không có từ nào!")});
    }

    // The pasted text: the example sentence, today's list, the match values; the title's
    // "&&" shows as one "&".
    void pastedText()
    {
        TListWorld world({{{QStringLiteral("title"), QStringLiteral("look up")}},
                          {{QStringLiteral("title"), QStringLiteral("word")}},
                          {{QStringLiteral("title"), QStringLiteral("cat")}}});
        world.Clipboard = QStringLiteral("Look up the word, please. Words!");
        world.Lists->OpenPastedText();
        // "words" is found by its stem.
        QCOMPARE(world.State.Session.CurrentListIds, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // look up, the, word, please, words: look up, word and its repeat "words" make 3 of 5.
        QCOMPARE(world.Windows.MatchPercent, 60);
        QVERIFY(world.Windows.MatchHtml.contains(QStringLiteral("<b style=\"color: red;\">look up</b>")));
        QCOMPARE(world.Captions(),
                 QStringList{QStringLiteral("Panel.ShowListCaption(Vorla sẽ phản xạ từ bạn copy & paste vào...)")});
        QCOMPARE(world.State.LessonDatabase->QueryValue(
                     QStringLiteral("SELECT group_concat(wid, ' ') FROM (SELECT wid FROM wods WHERE date = ? ORDER BY wid)"),
                     {QStringLiteral("2024-03-15")}),
                 QStringLiteral("1 2"));
    }

    // With the disk full (the first word's row does not fit, and the engine rolls the
    // look-ups' transaction back) the pasted text's words are listed all the same; none
    // joins today's list, and that is told once.
    void pastedTextOnAFullDisk()
    {
        TListWorld world({{{QStringLiteral("title"), QStringLiteral("look up")}},
                          {{QStringLiteral("title"), QStringLiteral("word")}},
                          {{QStringLiteral("title"), QStringLiteral("cat")}}});
        world.Clipboard = QStringLiteral("Look up the word, please. Words!");
        {
            const TFaultAtStatement fault(*world.State.LessonDatabase, 1, true, SQLITE_FULL);
            world.Lists->OpenPastedText();
        }
        QVERIFY(FaultVfs::Fired());
        FaultVfs::Disarm();
        QCOMPARE(world.State.Session.CurrentListIds, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(world.Windows.MatchPercent, 60);
        QCOMPARE(world.State.LessonDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods")),
                 QStringLiteral("0"));
        QCOMPARE(world.Errors().size(), 1);
        QVERIFY(world.Errors().first().startsWith(QStringLiteral("Không thể lưu kết quả học: ổ đĩa đã đầy")));
    }

    // A pasted text is user input: it reaches the store bound, and an empty text keeps the
    // match values.
    void pastedTextIsInertInput()
    {
        TListWorld world({{{QStringLiteral("title"), QStringLiteral("word")}}});
        world.Clipboard = QStringLiteral("word '); DROP TABLE nodes; -- \" OR 1=1 \"; DELETE FROM wods WHERE '1'='1");
        world.Lists->OpenPastedText();
        QCOMPARE(world.State.Session.CurrentListIds, QStringList{QStringLiteral("1")});
        QCOMPARE(world.State.LessonDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes")),
                 QStringLiteral("1"));
        QCOMPARE(world.State.LessonDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods")),
                 QStringLiteral("1"));
        const int percent = world.Windows.MatchPercent;
        world.Clipboard.clear();
        world.Lists->OpenPastedText();
        QVERIFY(world.State.Session.CurrentListIds.isEmpty());
        QCOMPARE(world.Windows.MatchPercent, percent);
        QCOMPARE(world.Errors(), QStringList{QStringLiteral("Không có từ nào!")});
    }
};

QTEST_GUILESS_MAIN(TestWordLists)
#include "tst_wordlists.moc"

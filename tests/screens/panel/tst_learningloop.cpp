#include "base/Clock.h"
#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "base/Timer.h"
#include "base/Wait.h"
#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "screens/panel/LearningLoop.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "support/FakeClock.h"
#include "support/InjectedSeams.h"
#include "support/LessonFixture.h"
#include "support/ManualTimers.h"
#include "support/RecordingPorts.h"
#include "support/RecordingWaiter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"
#include "support/TodayLesson.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

const QDate kDay(2024, 3, 14);

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}


// A user's data root in a temporary folder, a fixed clock, recorded waits and
// boxes, manual timers, recording ports, a lesson of a few words with today's
// list built, and the loop over them. The user has started and play is on.
struct TLoopWorld : TInjectedSeams
{
    TManualTimers Timers;
    TScopedTimerFactory TimerScope{Timers};
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson;
    std::unique_ptr<TLearningLoop> Loop;
    QList<qint32> Ids; // the lesson's words, all in today's list

    static QList<QVariantMap> Words(int count)
    {
        QList<QVariantMap> rows;
        for (int i = 1; i <= count; ++i)
            rows << QVariantMap{{QStringLiteral("title"), QStringLiteral("w%1").arg(i)},
                                {QStringLiteral("meaning"), QStringLiteral("m%1").arg(i)}};
        return rows;
    }

    explicit TLoopWorld(int words = 3)
        : TInjectedSeams(QDateTime(kDay, QTime(10, 0))), Lesson(State, Words(words), Ports.Notices, Ports.ModeLabel), Ids(Lesson.Ids)
    {
        State.Session.UserStarted = true;
        Ports.ModeLabel.Modes.clear();
        Loop = std::make_unique<TLearningLoop>(State, Ports.Ports);
        Loop->Timer().SetEnabled(true);
    }

    TManualTimer &LoopTimer() { return *Timers.Made.first(); }
    void Sql(const QString &sql) { State.LessonDatabase->ExecuteBound(sql, {}); }
    QString Value(const QString &sql) { return State.LessonDatabase->QueryValue(sql); }
    // Every word of today's list shown in the automatic modes in force: the
    // learning step of today is complete.
    void ShowAllInEveryMode() { Sql(QStringLiteral("UPDATE wods SET EV = 1, VE = 1")); }
};

// The gates that hold the loop, in the order they are checked, each with the
// question its port is asked, when it asks one. The windows are not asked: they
// hold the loop through the registry while they are up.
struct TGate
{
    const char *Name;
    const char *Question;
};
const TGate kGates[] = {
    {"recorder", "Recorder.IsRecorderRunning?"},
    {"tray start not yet started", nullptr},
    {"word wall", nullptr},
    {"word table", nullptr},
    {"statistics", nullptr},
    {"start window", nullptr},
    {"lesson manager", nullptr},
    {"word editor", nullptr},
    {"testing", nullptr},
    {"completion window", "Steps.IsCompletionVisible?"},
    {"step window", "Steps.IsStepWindowVisible?"},
    {"paused", nullptr},
    {"full info", nullptr},
    {"practising", nullptr},
};
constexpr int kGateCount = int(std::size(kGates));
constexpr int kRecorderGate = 0;
constexpr int kWordWallGate = 2;
constexpr int kStartWindowGate = 5;

void CloseGate(TLoopWorld &w, int gate)
{
    switch (gate) {
    case 0: w.Ports.Recorder.Running = true; break;
    case 1: w.State.Session.UserStarted = false; break; // MinSystemTray is on by default
    case 2: w.Ports.Up.Set(TLoopHold::WordWall, true); break;
    case 3: w.Ports.Up.Set(TLoopHold::WordTable, true); break;
    case 4: w.Ports.Up.Set(TLoopHold::Statistics, true); break;
    case 5: w.Ports.Up.Set(TLoopHold::StartWindow, true); break;
    case 6: w.Ports.Up.Set(TLoopHold::LessonManager, true); break;
    case 7: w.Ports.Up.Set(TLoopHold::WordEditor, true); break;
    case 8: SetTesting(); break;
    case 9: w.Ports.Steps.CompletionVisible = true; break;
    case 10: w.Ports.Steps.StepWindowVisible = true; break;
    case 11: SetPaused(); break;
    case 12: SetIsFullInfo(); break;
    case 13: SetPractising(); break;
    default: QFAIL("no such gate");
    }
}

const QString kStartNotice = QStringLiteral("Click START! để học...");
const QString kRecorderNotice = QStringLiteral("Tạm ngưng để thu âm");
const QString kNoPreviousWord =
    QStringLiteral("Không có từ đã phản xạ trước đó. Gõ Space để phản xạ tự động. Gõ -> để xem từ tiếp theo");

} // namespace

class TestLearningLoop : public QObject
{
    Q_OBJECT

    std::unique_ptr<TLoopWorld> W;

    void Tick() { QVERIFY(W->LoopTimer().Fire()); }

private slots:
    void init() { W = std::make_unique<TLoopWorld>(); }
    void cleanup() { W.reset(); }

    // --- The tick: what holds it ----------------------------------------------------------------

    void nothingHoldsTheLoop()
    {
        Tick();
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Card.ShowNextWord")));
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Panel.ShowDisplayMode(A,EV)")));
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Panel.UpdateCounters")));
        QVERIFY(W->Ports.Panel.PlayState != TMainPanel::TPlayState::Held);
        QVERIFY(W->Ports.Notices.Shown.isEmpty());
    }

    // Each gate alone, and every two at once: the first in order holds the loop,
    // and nothing after it is even asked.
    void holdGates_data()
    {
        QTest::addColumn<QList<int>>("closed");
        QTest::addColumn<int>("winner");
        for (int i = 0; i < kGateCount; ++i)
            QTest::addRow("%s", kGates[i].Name) << QList<int>{i} << i;
        for (int i = 0; i < kGateCount; ++i)
            for (int j = i + 1; j < kGateCount; ++j)
                QTest::addRow("%s + %s", kGates[i].Name, kGates[j].Name) << QList<int>{j, i} << i;
    }
    void holdGates()
    {
        QFETCH(QList<int>, closed);
        QFETCH(int, winner);
        for (int gate : closed)
            CloseGate(*W, gate);

        Tick();

        const TPortLog &log = W->Ports.Log;
        QVERIFY(!log.Has(QStringLiteral("Card.ShowNextWord")));
        QVERIFY(W->Ports.Log.ActionsOf(QStringLiteral("Card")).isEmpty());
        QVERIFY(!log.Has(QStringLiteral("Panel.UpdateCounters")));
        for (const QString &entry : log.Entries)
            QVERIFY2(!entry.startsWith(QStringLiteral("Panel.ShowDisplayMode")), qPrintable(entry));
        // The hold shows on the word wall's stop label whenever the wall is open.
        if (closed.contains(kWordWallGate)) {
            // The wall shows the hold on its own stop label.
            QVERIFY(log.Has(QStringLiteral("Windows.SetWordListStopHeld(1)")));
            QVERIFY(W->Ports.Panel.PlayState != TMainPanel::TPlayState::Held);
        } else {
            QCOMPARE(W->Ports.Panel.PlayState, TMainPanel::TPlayState::Held);
            QVERIFY(!log.Has(QStringLiteral("Windows.SetWordListStopHeld(1)")));
        }
        if (kGates[winner].Question)
            QVERIFY(log.Has(QString::fromLatin1(kGates[winner].Question)));
        for (int later = winner + 1; later < kGateCount; ++later)
            if (kGates[later].Question)
                QVERIFY2(!log.Has(QString::fromLatin1(kGates[later].Question)), kGates[later].Name);
        const QList<TNotice> startNotice{{TNoticeKind::Notice, kStartNotice}};
        const QList<TNotice> recorderNotice{{TNoticeKind::Warning, kRecorderNotice}};
        QCOMPARE(W->Ports.Notices.Shown, winner == kStartWindowGate ? startNotice
                                         : winner == kRecorderGate  ? recorderNotice
                                                                    : QList<TNotice>());
        QVERIFY(!log.Has(QStringLiteral("Exchange.RunDailySync")));
    }

    // The recorder's notice comes once in the life of the process, the hold every tick.
    void recorderNoticeOnce()
    {
        W->Ports.Recorder.Running = true;
        Tick();
        Tick();
        QCOMPARE(W->Ports.Notices.Shown, QList<TNotice>({{TNoticeKind::Warning, kRecorderNotice}}));
        QCOMPARE(W->Ports.Panel.PlayState, TMainPanel::TPlayState::Held);
        W->Ports.Recorder.Running = false;
        Tick();
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Card.ShowNextWord")));
    }

    // A window holds the loop from the moment it takes its hold until it lets go.
    void windowHoldsTheLoopWhileUp()
    {
        std::optional<TLoopHolds::THold> editor = W->Ports.Holds.Take(TLoopHold::WordEditor);
        Tick();
        QCOMPARE(W->Ports.Panel.PlayState, TMainPanel::TPlayState::Held);
        QVERIFY(!W->Ports.Log.Has(QStringLiteral("Card.ShowNextWord")));

        editor.reset();
        Tick();
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Card.ShowNextWord")));
        QVERIFY(W->Ports.Notices.Shown.isEmpty());
    }

    // --- The tick: the daily exchange and the sound purge ----------------------------------------

    void dailyExchangeWindow_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("called");
        QTest::addColumn<bool>("held");
        QTest::newRow("12:30:00 is before it") << QTime(12, 30, 0) << false << false << false;
        QTest::newRow("12:30:01 is in it") << QTime(12, 30, 1) << true << true << false;
        QTest::newRow("13:29:59 is in it") << QTime(13, 29, 59) << true << true << false;
        QTest::newRow("13:30:00 is after it") << QTime(13, 30, 0) << false << false << false;
        QTest::newRow("12:30:01, refused") << QTime(12, 30, 1) << false << true << true;
        QTest::newRow("13:29:59, refused") << QTime(13, 29, 59) << false << true << true;
        QTest::newRow("morning") << QTime(9, 0) << false << false << false;
    }
    void dailyExchangeWindow()
    {
        QFETCH(QTime, time);
        QFETCH(bool, reply);
        QFETCH(bool, called);
        QFETCH(bool, held);
        W->Clock.Set(kDay, time);
        W->Ports.Exchange.Reply = reply;

        Tick();

        QCOMPARE(W->Ports.Log.Count(QStringLiteral("Exchange.RunDailySync")), called ? 1 : 0);
        QCOMPARE(W->Ports.Log.Has(QStringLiteral("Card.ShowNextWord")), !held);
        if (held) {
            QCOMPARE(W->Ports.Panel.PlayState, TMainPanel::TPlayState::Held);
            QVERIFY(!W->Ports.Log.Has(QStringLiteral("Recorder.IsRecorderRunning?"))); // no gate asked
        }
    }

    void soundPurgeEveryTenthTick_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("playing") << false;
        QTest::newRow("held by a pause") << true;
    }
    void soundPurgeEveryTenthTick()
    {
        QFETCH(bool, held);
        if (held)
            SetPaused();
        QList<qsizetype> purges;
        for (int tick = 1; tick <= 21; ++tick) {
            Tick();
            purges << W->Ports.Log.Count(QStringLiteral("Sound.DeletePlayedSoundFiles"));
        }
        // The eleventh tick finds the count at 10, the twenty-first at 20.
        QList<qsizetype> expected(10, 0);
        expected += QList<qsizetype>(10, 1);
        expected << 2;
        QCOMPARE(purges, expected);
        QCOMPARE(W->Loop->LoopTickCount(), 21);
    }

    // --- The learning step --------------------------------------------------------------------------

    void automaticTestCadence_data()
    {
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<bool>("randomTest");
        QTest::addColumn<bool>("testGiven");
        QTest::addColumn<bool>("tries");
        QTest::addColumn<qint64>("shownAfter");
        QTest::addColumn<bool>("timerAfter");
        QTest::newRow("5, a test is given") << qint64(5) << true << true << true << qint64(4) << false;
        QTest::newRow("5, no word for a test") << qint64(5) << true << false << true << qint64(5) << true;
        QTest::newRow("10, a test is given") << qint64(10) << true << true << true << qint64(9) << false;
        QTest::newRow("0") << qint64(0) << true << true << false << qint64(0) << true;
        QTest::newRow("1") << qint64(1) << true << true << false << qint64(1) << true;
        QTest::newRow("6") << qint64(6) << true << true << false << qint64(6) << true;
        QTest::newRow("5, RandomTest off") << qint64(5) << false << true << false << qint64(5) << true;
    }
    void automaticTestCadence()
    {
        QFETCH(qint64, shown);
        QFETCH(bool, randomTest);
        QFETCH(bool, testGiven);
        QFETCH(bool, tries);
        QFETCH(qint64, shownAfter);
        QFETCH(bool, timerAfter);
        WriteBoolSetting(Key(SettingKey::RandomTest), randomTest);
        W->State.Session.WordsShownCount = shown;
        W->Ports.Exercises.AutoTestResult = testGiven;
        QList<bool> timerDuringWait;
        QList<bool> timerDuringTest;
        W->Waiter.OnWait = [this, &timerDuringWait](int) { timerDuringWait << W->Loop->Timer().Enabled(); };
        W->Ports.Exercises.OnStartAutoTest = [this, &timerDuringTest] {
            timerDuringTest << W->Loop->Timer().Enabled();
        };

        Tick();

        const TPortLog &log = W->Ports.Log;
        QCOMPARE(log.Count(QStringLiteral("Card.ShowNextWord")), 1);
        if (tries) {
            QCOMPARE(W->Waiter.Waits, QList<int>{4000});
            QCOMPARE(timerDuringWait, QList<bool>{false});
            QCOMPARE(timerDuringTest, QList<bool>{false});
            QCOMPARE(log.Count(QStringLiteral("Exercises.StartAutoTest")), 1);
            QVERIFY(log.IndexOf(QStringLiteral("Card.ShowNextWord")) < log.IndexOf(QStringLiteral("Exercises.StartAutoTest")));
        } else {
            QVERIFY(W->Waiter.Waits.isEmpty());
            QVERIFY(!log.Has(QStringLiteral("Exercises.StartAutoTest")));
        }
        QCOMPARE(W->State.Session.WordsShownCount, shownAfter);
        QCOMPARE(W->Loop->Timer().Enabled(), timerAfter);
    }

    // The end of today's list in the learning step: with Repeat on the words come
    // again, unless nothing of today is left unlearned; with Repeat off the
    // completion window offers more.
    void endOfTheLearnList_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("wordsLeft");
        QTest::addColumn<bool>("allRememberedBefore");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("repeat, words left") << true << true << false << "repeat";
        QTest::newRow("repeat, words left after an earlier all-remembered notice") << true << true << true << "repeat";
        QTest::newRow("repeat, all learned") << true << false << false << "end";
        QTest::newRow("repeat, all learned, notice shown before") << true << false << true << "end";
        QTest::newRow("no repeat") << false << true << false << "offer";
    }
    void endOfTheLearnList()
    {
        QFETCH(bool, repeat);
        QFETCH(bool, wordsLeft);
        QFETCH(bool, allRememberedBefore);
        QFETCH(QString, outcome);
        W->ShowAllInEveryMode();
        if (!wordsLeft)
            for (qint32 id : W->Ids)
                W->State.Schedule->SetLearned(id);
        if (allRememberedBefore)
            W->State.Session.CountAllRemembered();
        SetLearnDone();
        WriteBoolSetting(Key(SettingKey::Repeat), repeat);

        Tick();

        const TPortLog &log = W->Ports.Log;
        const QList<TNotice> &notices = W->Ports.Notices.Shown;
        const TNotice again{TNoticeKind::Info, QStringLiteral("Lặp lại...")};
        QVERIFY(!log.Has(QStringLiteral("Card.ShowNextWord")));
        if (outcome == u"repeat") {
            QCOMPARE(notices, QList<TNotice>{again});
            QCOMPARE(W->Waiter.Waits, QList<int>{5000});
            QCOMPARE(W->Value(QStringLiteral("SELECT COUNT(*) FROM wods WHERE EV IS NULL AND VE IS NULL")),
                     QString::number(W->Ids.size()));
            QVERIFY(!ReadBoolSetting(Key(SettingKey::LearnDone), true));
            QVERIFY(!log.Has(QStringLiteral("Panel.SetStepCaption(!)")));
            QVERIFY(IsPlaying());
            QVERIFY(W->Loop->Timer().Enabled());
        } else if (outcome == u"end") {
            QVERIFY(!notices.contains(again));
            QVERIFY(!W->Waiter.Waits.contains(5000));
            QCOMPARE(W->Ports.Panel.StepCaption, QStringLiteral("!"));
            QVERIFY(!IsPlaying());
            QVERIFY(!W->Loop->Timer().Enabled());
            QCOMPARE(W->Ports.Panel.PlayState, TMainPanel::TPlayState::Stopped);
        } else {
            QVERIFY(notices.isEmpty());
            QVERIFY(log.IndexOf(QStringLiteral("Steps.ShowLearnDone"))
                    < log.IndexOf(QStringLiteral("Steps.OfferLearnAgainOrMore")));
            QVERIFY(log.IndexOf(QStringLiteral("Steps.ShowLearnDone")) >= 0);
            QCOMPARE(W->Value(QStringLiteral("SELECT COUNT(*) FROM wods WHERE EV IS NULL")), QStringLiteral("0"));
            QVERIFY(W->Loop->Timer().Enabled());
        }
    }

    // --- The reviewing step -------------------------------------------------------------------------

    void reviewModes_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QStringList>("modes"); // the Mode setting as each card shows
        QTest::newRow("A, draws 0..3") << "A" << QList<int>{0, 1, 2, 3} << QStringList{"EV", "VE", "E", "V"};
        QTest::newRow("A, draws 3..0") << "A" << QList<int>{3, 2, 1, 0} << QStringList{"V", "E", "VE", "EV"};
        QTest::newRow("A, the fifth draw") << "A" << QList<int>{4, 9} << QStringList{"EV", "VE"};
    }
    void reviewModes()
    {
        QFETCH(QString, display);
        QFETCH(QList<int>, draws);
        QFETCH(QStringList, modes);
        TScriptedRandom random(draws);
        TScopedRandom scope(random);
        SetStep(QStringLiteral("2"));
        WriteSetting(Key(SettingKey::Display), display);
        QStringList seen;
        W->Ports.Card.OnShowNextWord = [&seen] {
            seen << GetMode();
        };

        for (qsizetype i = 0; i < modes.size(); ++i)
            Tick();

        QCOMPARE(seen, modes);
        QCOMPARE(W->Ports.ModeLabel.Modes, modes);
        QCOMPARE(random.Ranges, QList<int>(modes.size(), 4));
    }

    void reviewNeverDrawsSoundOnly()
    {
        TSeededRandom random(20240314);
        TScopedRandom scope(random);
        SetStep(QStringLiteral("2"));
        QSet<QString> seen;
        W->Ports.Card.OnShowNextWord = [&seen] { seen << GetMode(); };
        for (int i = 0; i < 60; ++i)
            Tick();
        QCOMPARE(seen, (QSet<QString>{"EV", "VE", "E", "V"}));
    }

    void reviewWithAFixedDisplayDrawsNothing()
    {
        SetStep(QStringLiteral("2"));
        WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
        WriteSetting(Key(SettingKey::Mode), QStringLiteral("VE"));
        Tick();
        Tick();
        QCOMPARE(W->Ports.Log.Count(QStringLiteral("Card.ShowNextWord")), 2);
        QVERIFY(W->Random.Ranges.isEmpty());
        QVERIFY(W->Ports.ModeLabel.Modes.isEmpty());
        QCOMPARE(ReadSetting(Key(SettingKey::Mode), QString()), QStringLiteral("VE"));
    }

    void reviewTick_data()
    {
        QTest::addColumn<bool>("cardUp");
        QTest::addColumn<bool>("allLearned");
        QTest::addColumn<bool>("onlyLoved");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("card up") << true << false << false << "wait";
        QTest::newRow("words left") << false << false << false << "card";
        QTest::newRow("all learned") << false << true << false << "done";
        QTest::newRow("all learned, loved words only") << false << true << true << "card";
    }
    void reviewTick()
    {
        QFETCH(bool, cardUp);
        QFETCH(bool, allLearned);
        QFETCH(bool, onlyLoved);
        QFETCH(QString, outcome);
        SetStep(QStringLiteral("2"));
        W->Ports.Card.Visible = cardUp;
        if (allLearned)
            for (qint32 id : W->Ids)
                W->State.Schedule->SetLearned(id);
        WriteBoolSetting(Key(SettingKey::OnlyLoved), onlyLoved);

        Tick();

        const TPortLog &log = W->Ports.Log;
        QCOMPARE(log.Has(QStringLiteral("Card.ShowNextWord")), outcome == u"card");
        QCOMPARE(log.Has(QStringLiteral("Steps.ShowLearnDone")), outcome == u"done");
        QCOMPARE(log.Has(QStringLiteral("Steps.EnsureCompletion")), outcome != u"wait");
        if (outcome != u"wait")
            QVERIFY(log.Has(QStringLiteral("Steps.SetAllLearned(%1)").arg(allLearned ? 1 : 0)));
    }

    // --- Word commands --------------------------------------------------------------------------------

    void previousWordAtTheStartOfTheHistory_data()
    {
        QTest::addColumn<bool>("learnDone");
        QTest::newRow("words left to learn") << false;
        QTest::newRow("learning step done") << true;
    }
    void previousWordAtTheStartOfTheHistory()
    {
        QFETCH(bool, learnDone);
        if (learnDone) {
            W->ShowAllInEveryMode();
            SetLearnDone();
        }

        W->Loop->ShowPreviousWord();

        if (learnDone) {
            QVERIFY(W->Ports.Notices.Shown.isEmpty());
            QCOMPARE(W->Boxes.Shown.size(), 1);
            QCOMPARE(W->Boxes.Shown.first().Kind, TBoxKind::Information);
            QCOMPARE(W->Boxes.Shown.first().Text, ScheduleTexts::AllRememberedBox());
        } else {
            QCOMPARE(W->Ports.Notices.Shown, (QList<TNotice>{{TNoticeKind::Warning, kNoPreviousWord}}));
            QVERIFY(W->Boxes.Shown.isEmpty());
        }
        // Nothing to show: the card stays as it was and the loop is not left held.
        QCOMPARE(W->Ports.Log.ActionsOf(QStringLiteral("Card")), QStringList());
        QVERIFY(!GetIsFullInfo());
        QVERIFY(W->State.Session.UserStarted);
    }

    void previousWordStepsBackThroughTheHistory()
    {
        TWordRecord first;
        TWordRecord second;
        W->State.Schedule->NextWord(first);
        W->State.Schedule->NextWord(second);
        QVERIFY(first.id > 0 && second.id > 0 && first.id != second.id);

        W->Loop->ShowPreviousWord();

        QCOMPARE(W->State.Session.CurrentWord.id, first.id);
        QCOMPARE(W->State.Session.CurrentWord.title, first.title);
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Card.ShowWordFull(%1)").arg(first.id)));
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Card.SetDisplayTimerEnabled(0)")));
        QVERIFY(GetIsFullInfo());
        QVERIFY(W->Ports.Notices.Shown.isEmpty());

        W->Ports.Log.Clear();
        W->Loop->ShowPreviousWord(); // at the start now
        QCOMPARE(W->Ports.Notices.Shown, (QList<TNotice>{{TNoticeKind::Warning, kNoPreviousWord}}));
        QCOMPARE(W->Ports.Log.ActionsOf(QStringLiteral("Card")), QStringList());
    }

    void commandsWaitForTheTypingQuiz()
    {
        W->Ports.Exercises.TypingQuizVisible = true;
        W->State.Session.UserStarted = false;
        W->Loop->ShowPreviousWord();
        W->Loop->ShowNextWord();
        QVERIFY(W->Ports.Log.Actions().isEmpty());
        QVERIFY(W->Ports.Notices.Shown.isEmpty());
        QVERIFY(!W->State.Session.UserStarted);
    }

    // The start screen waits for its START: a word command behind it neither
    // starts the step window nor counts as the user's start; it asks for START.
    void commandsWaitForTheStartScreen()
    {
        ClearPlay();
        W->Loop->Timer().SetEnabled(false);
        W->State.Session.UserStarted = false;
        W->Ports.Steps.StepWindowVisible = true;
        W->Ports.Steps.StartPanelVisible = true;
        W->Ports.Up.Set(TLoopHold::StartWindow, true);

        QVERIFY(!W->Loop->BeginUserAction());
        W->Loop->ShowNextWord();
        W->Loop->ReplayCurrentWord();

        QVERIFY(!W->State.Session.UserStarted);
        QVERIFY(!IsPlaying());
        QVERIFY(!W->Loop->Timer().Enabled());
        QVERIFY(!W->Ports.Log.Has(QStringLiteral("Steps.ClickStart")));
        QVERIFY(W->Ports.Log.ActionsOf(QStringLiteral("Card")).isEmpty());
        const QList<TNotice> asked(3, TNotice{TNoticeKind::Notice, kStartNotice});
        QCOMPARE(W->Ports.Notices.Shown, asked);

        W->Ports.Up.Set(TLoopHold::StartWindow, false); // START closed it
        QVERIFY(W->Loop->BeginUserAction());
        QVERIFY(W->State.Session.UserStarted);
    }

    // A word command while the step window waits for its start starts the loop.
    void wordCommandStartsFromTheStepWindow()
    {
        ClearPlay();
        W->Loop->Timer().SetEnabled(false);
        W->State.Session.UserStarted = false;
        W->Ports.Steps.StepWindowVisible = true;
        W->Ports.Steps.StartPanelVisible = true;

        W->Loop->ShowNextWord();

        QVERIFY(W->State.Session.UserStarted);
        QVERIFY(IsPlaying());
        QVERIFY(W->Loop->Timer().Enabled());
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Steps.ClickStart")));
        QCOMPARE(W->Ports.Notices.Shown.value(0), (TNotice{TNoticeKind::Info, QStringLiteral("Chúc bạn học tốt!")}));
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Card.ShowWordFull(%1)").arg(W->Ids.first())));
    }

    void stepStartOnAFirstRunBeginsTheLearningStep()
    {
        SetStep(QStringLiteral("2"));
        W->Loop->Timer().SetEnabled(false);
        W->State.Session.FirstRun = true;
        W->State.Session.UserStarted = false;

        W->Loop->StepStart();

        QVERIFY(W->Loop->Timer().Enabled());
        QVERIFY(W->State.Session.UserStarted);
        QVERIFY(!W->State.Session.FirstRun);
        QVERIFY(IsLearningStep());
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Steps.HideStepWindow")));
    }

    // No word comes up under an open menu; play comes back half a second after it.
    void menuPausesTheLoop_data()
    {
        QTest::addColumn<bool>("cardUp");
        QTest::newRow("card up") << true;
        QTest::newRow("no card") << false;
    }
    void menuPausesTheLoop()
    {
        QFETCH(bool, cardUp);
        W->Ports.Card.Visible = cardUp;
        bool playingUnderTheMenu = true;
        QList<bool> playingInTheWait;
        W->Waiter.OnWait = [&playingInTheWait](int) { playingInTheWait << IsPlaying(); };

        W->Loop->PopupMenuPaused([&playingUnderTheMenu] { playingUnderTheMenu = IsPlaying(); });

        QCOMPARE(playingUnderTheMenu, !cardUp);
        QCOMPARE(W->Waiter.Waits, cardUp ? QList<int>{500} : QList<int>{});
        QCOMPARE(playingInTheWait, cardUp ? QList<bool>{false} : QList<bool>{});
        QVERIFY(IsPlaying());
    }

    // --- Play and stop -----------------------------------------------------------------------------------

    void playStopToggle_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("before"); // playing, stopped, paused
        QTest::newRow("learning, playing") << "1" << "playing";
        QTest::newRow("learning, stopped") << "1" << "stopped";
        QTest::newRow("learning, paused") << "1" << "paused";
        QTest::newRow("reviewing, playing") << "2" << "playing";
        QTest::newRow("reviewing, stopped") << "2" << "stopped";
    }
    void playStopToggle()
    {
        QFETCH(QString, step);
        QFETCH(QString, before);
        SetStep(step);
        if (before == u"stopped") {
            ClearPlay();
            W->Loop->Timer().SetEnabled(false);
        } else if (before == u"paused") {
            SetPaused();
        }
        const TNotice play{TNoticeKind::Info, QStringLiteral("Play")};
        const TNotice stop{TNoticeKind::Error, QStringLiteral("Stop")};
        const bool startsPlaying = before == u"playing";

        W->Loop->PanelControlClick();
        QCOMPARE(W->Ports.Notices.Shown, QList<TNotice>{startsPlaying ? stop : play});
        QCOMPARE(IsPlaying(), !startsPlaying);
        QCOMPARE(W->Loop->Timer().Enabled(), !startsPlaying);
        QCOMPARE(W->Ports.Panel.PlayState,
                 startsPlaying ? TMainPanel::TPlayState::Stopped : TMainPanel::TPlayState::Playing);
        if (!startsPlaying)
            QVERIFY(!GetPaused());

        W->Loop->PanelControlClick();
        QCOMPARE(W->Ports.Notices.Shown, (QList<TNotice>{startsPlaying ? stop : play, startsPlaying ? play : stop}));
        QCOMPARE(IsPlaying(), startsPlaying);
        QCOMPARE(W->Loop->Timer().Enabled(), startsPlaying);
        // Each step keeps its own play key.
        SetStep(step == u"1" ? QStringLiteral("2") : QStringLiteral("1"));
        QVERIFY(IsPlaying());
    }

    // --- Speeds ---------------------------------------------------------------------------------------------

    void applySpeed_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("speed");   // SpeedLearn / SpeedReview ("" leaves the default)
        QTest::addColumn<QString>("divisor"); // SpeedFastLearn / SpeedFastReview
        QTest::addColumn<QString>("word");    // LearnSpeedWord / ReviewSpeedWord
        QTest::addColumn<QString>("win");     // LearnSpeedWin / ReviewSpeedWin
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("display");
        QTest::newRow("learning, defaults") << "1" << "" << "" << "" << "" << 1000 << 3000;
        QTest::newRow("learning, fast by 3") << "1" << "F" << "3" << "" << "" << 333 << 1000;
        QTest::newRow("learning, fast by the default divisor") << "1" << "F" << "" << "" << "" << 333 << 1000;
        QTest::newRow("learning, 1 s by 99") << "1" << "F" << "99" << "" << "1" << 50 << 30;
        QTest::newRow("learning, divisor ignored at normal speed") << "1" << "N" << "99" << "" << "" << 1000 << 3000;
        QTest::newRow("reviewing, defaults") << "2" << "" << "" << "" << "" << 10000 << 5000;
        QTest::newRow("reviewing, fast by the default divisor") << "2" << "F" << "" << "" << "" << 2000 << 1000;
        // Hand-edited values.
        QTest::newRow("learning, interval 0") << "1" << "" << "" << "" << "0" << 1000 << 3000;
        QTest::newRow("learning, negative interval") << "1" << "" << "" << "-4" << "-4" << 1000 << 1000;
        QTest::newRow("learning, huge interval") << "1" << "" << "" << "" << "2147483647" << 999000 << 3000;
        QTest::newRow("learning, divisor 0") << "1" << "F" << "0" << "" << "" << 1000 << 3000;
        QTest::newRow("learning, huge divisor") << "1" << "F" << "100000" << "" << "" << 50 << 30;
        QTest::newRow("reviewing, interval 0 by 99") << "2" << "F" << "99" << "" << "0" << 10 << 50;
        QTest::newRow("reviewing, huge values") << "2" << "" << "" << "100000" << "100000" << 999000 << 99000;
        QTest::newRow("reviewing, display 0") << "2" << "" << "" << "0" << "" << 10000 << 1000;
    }
    void applySpeed()
    {
        QFETCH(QString, step);
        QFETCH(QString, speed);
        QFETCH(QString, divisor);
        QFETCH(QString, word);
        QFETCH(QString, win);
        QFETCH(int, interval);
        QFETCH(int, display);
        SetStep(step);
        const bool learning = step == u"1";
        const auto put = [](const char *learnKey, const char *reviewKey, bool learning, const QString &value) {
            if (!value.isEmpty())
                WriteSetting(Key(learning ? learnKey : reviewKey), value);
        };
        put(SettingKey::SpeedLearn, SettingKey::SpeedReview, learning, speed);
        put(SettingKey::SpeedFastLearn, SettingKey::SpeedFastReview, learning, divisor);
        put(SettingKey::LearnSpeedWord, SettingKey::ReviewSpeedWord, learning, word);
        put(SettingKey::LearnSpeedWin, SettingKey::ReviewSpeedWin, learning, win);

        W->Loop->ApplySpeed(true);

        QCOMPARE(W->Loop->Timer().Interval(), interval);
        QVERIFY(W->LoopTimer().Fire()); // a timer that can fire
        QCOMPARE(GetCurrentSpeedWin(), interval);
        QCOMPARE(GetCurrentSpeedWord(), display);
        QCOMPARE(W->Ports.Notices.Shown.value(0),
                 (TNotice{TNoticeKind::Notice, W->Ports.Panel.SpeedSummary}));
        QVERIFY(W->Ports.Panel.SpeedSummary.contains(QStringLiteral("Từ mới xuất hiện sau: ")));
    }

    // The word wall has its own timer: the loop's interval and display time stay.
    void applySpeedWithTheWordWallOpen()
    {
        W->Loop->ApplySpeed(false);
        W->Ports.Up.Set(TLoopHold::WordWall, true);
        WriteSetting(Key(SettingKey::WordListingSpeedWin), QStringLiteral("7"));

        W->Loop->ApplySpeed(false);

        QCOMPARE(W->Loop->Timer().Interval(), 1000);
        QCOMPARE(GetCurrentSpeedWord(), 3000);
        QCOMPARE(GetCurrentSpeedWin(), 7000);
        QVERIFY(W->Ports.Panel.SpeedSummary.startsWith(QStringLiteral("Xem từ từ")));
        QVERIFY(W->Ports.Notices.Shown.isEmpty());
    }

    // Starting a step leaves the loop at that step's speed and play.
    void startingAStep_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("interval");
        QTest::newRow("reviewing to learning") << "2" << "1" << 1000;
        QTest::newRow("learning to reviewing") << "1" << "2" << 10000;
    }
    void startingAStep()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, interval);
        SetStep(from);
        W->Loop->ApplySpeed(false);
        SetPractising();
        if (to == u"1")
            W->Loop->StartLearnMode();
        else
            W->Loop->StartReviewMode();
        QCOMPARE(ReadSetting(Key(SettingKey::Step), QString()), to);
        QCOMPARE(W->Loop->Timer().Interval(), interval);
        QCOMPARE(GetCurrentSpeedWin(), interval);
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Windows.CloseWordList")));
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Exercises.StopPractise")));
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Exercises.StopTesting")));
    }

    // Laying the panel out for a step starts the all-remembered count again and
    // counts a word total not known yet; the panel shows the step's speeds.
    void startingAStepArrangesThePanel_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("context");
        QTest::newRow("learning") << "1" << int(TSpeedContext::Learning);
        QTest::newRow("reviewing") << "2" << int(TSpeedContext::Reviewing);
    }
    void startingAStepArrangesThePanel()
    {
        QFETCH(QString, to);
        QFETCH(int, context);
        W->State.Session.CountAllRemembered();
        W->State.Session.CountAllRemembered();
        QVERIFY(SetTotalWords(QStringLiteral("0")));
        if (to == u"1")
            W->Loop->StartLearnMode();
        else
            W->Loop->StartReviewMode();
        QCOMPARE(W->Ports.Log.Count(QStringLiteral("Panel.ArrangeMainPanel")), 1);
        QCOMPARE(W->State.Session.AllRememberedCount(), quint8(0));
        QCOMPARE(GetTotalWords(), QString::number(W->Ids.size()));
        QCOMPARE(int(W->Ports.Panel.Speeds.Context), context);
        QCOMPARE(W->Ports.Panel.Speeds.IntervalSeconds, to == u"1" ? 1 : 10);
        // A known total is not counted again.
        QVERIFY(SetTotalWords(QStringLiteral("57")));
        W->Loop->ArrangeMainPanel();
        QCOMPARE(GetTotalWords(), QStringLiteral("57"));
    }
};

QTEST_GUILESS_MAIN(TestLearningLoop)
#include "tst_learningloop.moc"

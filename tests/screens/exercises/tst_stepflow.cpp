#include "support/ExerciseDoubles.h"
#include "support/FakeScheduler.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"
#include "support/TodayLesson.h"

#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "learning/WordSchedule.h"
#include "screens/exercises/StepFlow.h"
#include "storage/Settings.h"

#include <QTest>

namespace {

QList<QVariantMap> Words(int count)
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantMap{{QStringLiteral("title"), QStringLiteral("w%1").arg(i)},
                            {QStringLiteral("meaning"), QStringLiteral("m%1").arg(i)}};
    return rows;
}

class TRecordingChooserView final : public TStepChooserView
{
public:
    void ShowStartCount(int value, bool visible) override
    {
        Counts.append(value);
        CountVisible = visible;
    }
    bool IsStartCountVisible() const override { return CountVisible; }
    void HideStartPanel() override { StartPanel = false; }
    bool IsStartPanelVisible() const override { return StartPanel; }
    void HideWindow() override { ++Hides; }
    QSize WindowSize() const override { return {300, 140}; }
    void MoveWindow(QPoint topLeft) override { Moves.append(topLeft); }
    QList<int> Counts;
    QList<QPoint> Moves;
    bool CountVisible = false;
    bool StartPanel = true;
    int Hides = 0;
};

// The exercise world of the completion window and the chooser.
struct TWorld : TExerciseFixture
{
    TFakeExerciseWindows Windows{Rec.Log};
    TRecordingExerciseExtras Extras{Rec.Log};
    TLearningLoop Loop{State, Ports};
    TExerciseControl Control{State, Ports, Loop, Windows, Extras};
    TRecordingCompletionView View{Rec.Log};
    TStepCompletion Completion{State, Ports, Loop, Control, Extras, View};
    TRecordingChooserView ChooserView;
    TStepChooser Chooser{State, Loop, Control, ChooserView};

    explicit TWorld(int words = 4) : TExerciseFixture(Words(words), {0})
    {
        Forward.Target = &Control;
        Windows.State = &State;
        Windows.Ports = &Ports;
    }
    void ShowCompletion()
    {
        View.Shown = true;
        Completion.Shown();
    }
};

void ClearDayState()
{
    for (auto clear : {ClearTesting, ClearPractising, ClearTestingDone, ClearHearingDone, ClearSeeingDone,
                       ClearPractiseDone, ClearAutoPractise, ClearAutoHearing, ClearAutoSeeing, ClearAutoTesting,
                       ClearLearnDone, ClearPaused})
        clear();
}

} // namespace

class TstStepFlow : public QObject
{
    Q_OBJECT

private slots:
    void init() { ClearDayState(); }

    void nextStep_data()
    {
        QTest::addColumn<QString>("autos"); // P H S T
        QTest::addColumn<QString>("done");  // P H S T
        QTest::addColumn<int>("step");
        QTest::newRow("nothing automatic") << "" << "" << int(TNextStep::Review);
        QTest::newRow("matching pending") << "PHST" << "" << int(TNextStep::Practise);
        QTest::newRow("matching done, hearing pending") << "PHST" << "P" << int(TNextStep::Hearing);
        QTest::newRow("seeing pending") << "PHST" << "PH" << int(TNextStep::Seeing);
        QTest::newRow("test pending") << "PHST" << "PHS" << int(TNextStep::Test);
        QTest::newRow("all done") << "PHST" << "PHST" << int(TNextStep::Review);
        QTest::newRow("testing off") << "PHS" << "PHS" << int(TNextStep::Review);
    }
    void nextStep()
    {
        QFETCH(QString, autos);
        QFETCH(QString, done);
        QFETCH(int, step);
        TDayStateChecks checks;
        checks.Practise = done.contains(u'P');
        checks.Hearing = done.contains(u'H');
        checks.Seeing = done.contains(u'S');
        checks.Testing = done.contains(u'T');
        QCOMPARE(int(ChooseNextStep(checks, autos.contains(u'P'), autos.contains(u'H'), autos.contains(u'S'),
                                    autos.contains(u'T'))),
                 step);
    }

    void countdownCountsOnlyWhileAStepIsDone()
    {
        TWorld w;
        w.ShowCompletion();
        QCOMPARE(w.View.Message, QStringLiteral("Chuyển sang bước tiếp theo..."));
        // Nothing is done (every word has words left in every exercise... and learn
        // step not complete): it starts again from 5 at every tick and never fires.
        w.Scheduler.AdvanceBy(20000);
        QCOMPARE(w.Completion.Count(), 5);
        QVERIFY(w.Completion.CountDown().Enabled());
        QVERIFY(!w.Rec.Log.Has(QStringLiteral("Completion.Close")));
        // The test is done and automatic testing on: 4, 3, 2, 1, then the review step.
        SetTestingDone();
        SetAutoTesting();
        SetStep(QStringLiteral("1"));
        w.Scheduler.AdvanceBy(4000);
        QCOMPARE(w.Completion.Count(), 1);
        w.Scheduler.AdvanceBy(1000);
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Completion.Close")));
        QVERIFY(!w.Completion.CountDown().Enabled());
        QVERIFY(IsReviewingStep());
    }

    void countdownShowsAHiddenWindowAndChainsToMatching()
    {
        TWorld w;
        w.ShowCompletion();
        w.View.Shown = false;
        SetTestingDone();
        SetAutoPractise();
        w.Scheduler.AdvanceBy(1000);
        QVERIFY(w.View.Shown);
        w.Scheduler.AdvanceBy(4000);
        QVERIFY(GetPractising()); // drag-to-match rather than any other step
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Completion.Close")));
    }

    void allLearnedWaitsForTheUser()
    {
        TWorld w;
        w.Completion.AllLearned = true;
        w.ShowCompletion();
        const QString text = QStringLiteral("Tốt lắm! Bạn đã nhớ tất cả từ của ngày hôm nay!");
        QCOMPARE(w.View.Message, text);
        QVERIFY(w.Rec.Notices.Shown.contains(TNotice{TNoticeKind::Notice, text}));
        QCOMPARE(w.View.Choices, QList<TCompletionChoice>{TCompletionChoice::LearnMore});
        SetTestingDone();
        w.Scheduler.AdvanceBy(20000);
        QVERIFY(!w.Rec.Log.Has(QStringLiteral("Completion.Close")));
    }

    void choices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("quizMode"); // 0: none
        QTest::addColumn<bool>("practising");
        QTest::addColumn<bool>("testing");
        QTest::newRow("test again") << int(TCompletionChoice::ReTest) << int(qmTest) << false << true;
        QTest::newRow("hearing again") << int(TCompletionChoice::ReHear) << int(qmHearing) << true << false;
        QTest::newRow("seeing again") << int(TCompletionChoice::ReSee) << int(qmSeeing) << true << false;
        QTest::newRow("matching again") << int(TCompletionChoice::RePractise) << 0 << true << false;
    }
    void choices()
    {
        QFETCH(int, choice);
        QFETCH(int, quizMode);
        QFETCH(bool, practising);
        QFETCH(bool, testing);
        TWorld w;
        // Every word already done in every exercise: the reset brings them back.
        w.Sql(QStringLiteral("UPDATE nodes SET tested_on = '2024-03-14', tested_ok = 1, heard_on = '2024-03-14', "
                             "heard_ok = 1, saw_on = '2024-03-14', saw_ok = 1, practised_on = '2024-03-14', "
                             "practised_ok = 1"));
        SetTestingDone();
        SetHearingDone();
        SetSeeingDone();
        w.ShowCompletion();
        w.Completion.Choose(TCompletionChoice(choice));
        QCOMPARE(GetPractising(), practising);
        QCOMPARE(GetTesting(), testing);
        if (quizMode != 0) {
            QVERIFY(w.Windows.CurrentQuiz());
            QCOMPARE(int(w.Windows.CurrentQuiz()->Mode()), quizMode);
            QVERIFY(w.Windows.CurrentQuiz()->HasQuestion());
            QCOMPARE(w.Windows.CurrentQuiz()->Total(), 4);
        } else {
            QCOMPARE(w.State.Session.PractiseIds.size(), 4);
        }
        QVERIFY(w.Boxes.Shown.isEmpty());
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Extras.HideHelpTopic")));
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Completion.Close")));
        QVERIFY(!w.Completion.CountDown().Enabled());
    }

    void repeatWithNothingLeftShowsTheAllRememberedBox()
    {
        TWorld w;
        w.Sql(QStringLiteral("UPDATE wods SET learned = '2024-03-14 09:00:00'"));
        w.ShowCompletion();
        w.Completion.Choose(TCompletionChoice::ReTest);
        QCOMPARE(w.Boxes.Shown.size(), 1);
    }

    void learnAgainAndMore()
    {
        TWorld w;
        SetLearnDone();
        w.ShowCompletion();
        w.Completion.Choose(TCompletionChoice::ReLearn);
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Completion.Hide")));
        QCOMPARE(w.Completion.Count(), 5);
        w.ShowCompletion();
        SetStep(QStringLiteral("2"));
        w.Completion.Choose(TCompletionChoice::LearnMore);
        QVERIFY(IsLearningStep());
        QVERIFY(w.Rec.Notices.Shown.contains(TNotice{TNoticeKind::Info, QStringLiteral("Số từ bạn sẽ học hôm nay: 4")}));
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Completion.Close")));
    }

    void hoverPausesTheCountdown()
    {
        TWorld w;
        w.ShowCompletion();
        w.Completion.Hover(true, TCompletionChoice::ReTest);
        QVERIFY(!w.Completion.CountDown().Enabled());
        w.Completion.Hover(false, TCompletionChoice::ReTest);
        QVERIFY(w.Completion.CountDown().Enabled());
        w.View.Shown = false;
        w.Completion.Hover(true, TCompletionChoice::ReTest);
        w.Completion.Hover(false, TCompletionChoice::ReTest);
        QVERIFY(!w.Completion.CountDown().Enabled());
        w.Completion.Hover(false, TCompletionChoice::LearnMore);
        QVERIFY(w.Completion.CountDown().Enabled());
    }

    void leavingAChoiceOfAHiddenWindow_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("resumes");
        QTest::newRow("learn again") << int(TCompletionChoice::ReLearn) << false;
        QTest::newRow("learn more") << int(TCompletionChoice::LearnMore) << true;
        QTest::newRow("practise again") << int(TCompletionChoice::RePractise) << false;
        QTest::newRow("hear again") << int(TCompletionChoice::ReHear) << false;
        QTest::newRow("see again") << int(TCompletionChoice::ReSee) << false;
    }
    void leavingAChoiceOfAHiddenWindow()
    {
        QFETCH(int, choice);
        QFETCH(bool, resumes);
        TWorld w;
        w.ShowCompletion();
        w.Completion.Hover(true, TCompletionChoice(choice));
        w.View.Shown = false;
        w.Completion.Hover(false, TCompletionChoice(choice));
        QCOMPARE(w.Completion.CountDown().Enabled(), resumes);
    }

    // --- The step chooser ----------------------------------------------------------------------
    void firstRunCountsThreeAndStarts()
    {
        TWorld w;
        w.State.Session.FirstRun = true;
        QVERIFY(w.Chooser.Created());
        QCOMPARE(w.ChooserView.Counts, QList<int>{3});
        w.Scheduler.AdvanceBy(2000);
        QCOMPARE(w.ChooserView.Counts, (QList<int>{3, 2, 1}));
        QVERIFY(!w.State.Session.UserStarted);
        w.Scheduler.AdvanceBy(1000);
        QVERIFY(w.State.Session.UserStarted);
        QVERIFY(w.Loop.Timer().Enabled());
        QVERIFY(!w.ChooserView.StartPanel);
        QVERIFY(!w.State.Session.FirstRun);
        QVERIFY(IsLearningStep());
        QVERIFY(!w.Chooser.CountDown().Enabled());
    }

    // A hand-edited countdown is held to the preferences' 0..99 seconds.
    void startCountHeldToItsRange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("500") << "500" << 99;
        QTest::newRow("-4") << "-4" << 0;
        QTest::newRow("7") << "7" << 7;
    }
    void startCountHeldToItsRange()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        TWorld w;
        QVERIFY(WriteSetting(QStringLiteral("StartAutoRunNum"), stored));
        QVERIFY(w.Chooser.Created());
        QCOMPARE(w.ChooserView.Counts, QList<int>{shown});
    }

    void startPressedOnceMoreAfterAHover()
    {
        TWorld w;
        QVERIFY(w.Chooser.Created()); // StartAutoRun is on by default, the number 0
        w.Scheduler.AdvanceBy(1000);
        QVERIFY(w.State.Session.UserStarted);
        QVERIFY(!w.ChooserView.StartPanel);
        QCOMPARE(w.ChooserView.Hides, 1);
        w.Scheduler.AdvanceBy(5000);
        QCOMPARE(w.ChooserView.Hides, 1); // the countdown stopped with Start
        // Shown again, the mouse leaves a choice: the next tick presses Start once more.
        w.Chooser.HoldCountDown(true);
        w.Chooser.HoldCountDown(false);
        w.Loop.Timer().SetEnabled(false);
        w.Scheduler.AdvanceBy(1000);
        QCOMPARE(w.ChooserView.Hides, 2);
        QVERIFY(w.Loop.Timer().Enabled());
    }

    void noAutomaticStart()
    {
        TWorld w;
        WriteBoolSetting(QStringLiteral("StartAutoRun"), false);
        QVERIFY(!w.Chooser.Created());
        QVERIFY(w.ChooserView.Counts.isEmpty());
        w.Scheduler.AdvanceBy(10000);
        QVERIFY(!w.State.Session.UserStarted);
        WriteBoolSetting(QStringLiteral("StartAutoRun"), true);
    }

    void showHidesTheBannerAndClearsTheWordWall_data()
    {
        QTest::addColumn<bool>("wallOpen");
        QTest::newRow("word wall open") << true;
        QTest::newRow("word wall closed") << false;
    }
    void showHidesTheBannerAndClearsTheWordWall()
    {
        QFETCH(bool, wallOpen);
        TWorld w;
        int bannerHides = 0;
        w.Rec.Up.Set(TLoopHold::WordWall, wallOpen);
        w.Chooser.Host = {&w.Rec.Holds, [] { return QRect(699, 961, 522, 118); }, [&bannerHides] { ++bannerHides; }};
        w.Chooser.Shown();
        QCOMPARE(bannerHides, 1);
        // Its bottom 30 pixels above the container, clear of the wall's bar.
        QCOMPARE(w.ChooserView.Moves, wallOpen ? QList<QPoint>{QPoint(699, 961 - 140 - 30)} : QList<QPoint>{});
    }

    void practiseLeftRestartsTheCountdownOnlyOnceStartedOrAutomatic_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("runs");
        QTest::newRow("not started, no automatic start") << false << false << false;
        QTest::newRow("started") << true << false << true;
        QTest::newRow("automatic start") << false << true << true;
    }
    void practiseLeftRestartsTheCountdownOnlyOnceStartedOrAutomatic()
    {
        QFETCH(bool, started);
        QFETCH(bool, autoRun);
        QFETCH(bool, runs);
        TWorld w;
        WriteBoolSetting(QStringLiteral("StartAutoRun"), autoRun);
        w.State.Session.UserStarted = started;
        w.Chooser.HoldCountDown(true); // the mouse entered Practise
        w.Chooser.PractiseLeft();
        QCOMPARE(w.Chooser.CountDown().Enabled(), runs);
        WriteBoolSetting(QStringLiteral("StartAutoRun"), true);
    }

    void chooserChoices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("expect");
        QTest::newRow("learn") << int(TStepChoice::Learn) << "learn";
        QTest::newRow("review") << int(TStepChoice::Review) << "review";
        QTest::newRow("practise") << int(TStepChoice::Practise) << "practising";
        QTest::newRow("hear") << int(TStepChoice::Hear) << "3";
        QTest::newRow("see") << int(TStepChoice::See) << "4";
        QTest::newRow("test") << int(TStepChoice::Test) << "2";
    }
    void chooserChoices()
    {
        QFETCH(int, choice);
        QFETCH(QString, expect);
        TWorld w;
        SetStep(expect == u"learn" ? QStringLiteral("2") : QStringLiteral("1"));
        w.Chooser.Choose(TStepChoice(choice));
        QCOMPARE(w.ChooserView.Hides, 1);
        if (expect == u"learn")
            QVERIFY(IsLearningStep());
        else if (expect == u"review")
            QVERIFY(IsReviewingStep());
        else if (expect == u"practising")
            QVERIFY(GetPractising());
        else
            QCOMPARE(int(w.Windows.CurrentQuiz()->Mode()), expect.toInt());
        QCOMPARE(GetTesting(), expect == u"2");
    }
};

QTEST_GUILESS_MAIN(TstStepFlow)
#include "tst_stepflow.moc"

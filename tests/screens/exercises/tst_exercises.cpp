#include "support/ExerciseDoubles.h"
#include "support/FakeScheduler.h"
#include "support/FaultVfs.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"
#include "support/TodayLesson.h"

#include "base/MessageBoxes.h"
#include "learning/PracticeTypes.h"
#include "learning/QuizScoring.h"
#include "learning/WordSchedule.h"
#include "screens/exercises/ExerciseControl.h"
#include "screens/exercises/StepFlow.h"
#include "screens/panel/LearningLoop.h"
#include "storage/Settings.h"

#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

QList<QVariantMap> Words(const QStringList &titles)
{
    QList<QVariantMap> rows;
    for (const QString &title : titles)
        rows << QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("meaning"), QStringLiteral("nghĩa ") + title}};
    return rows;
}

QStringList Titles(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles << QStringLiteral("word%1").arg(i);
    return titles;
}

// A fixed day in virtual time, recorded boxes, scripted random numbers, a lesson
// with today's list, recording ports, the loop, and the exercise controller with
// quiz windows over a recording view.
struct TWorld : TExerciseFixture
{
    TFakeExerciseWindows Windows{Rec.Log};
    TRecordingExerciseExtras Extras{Rec.Log};
    TLearningLoop Loop{State, Ports};
    TExerciseControl Control{State, Ports, Loop, Windows, Extras};

    explicit TWorld(const QStringList &titles = Titles(4)) : TExerciseFixture(Words(titles), {0})
    {
        Forward.Target = &Control;
        Windows.State = &State;
        Windows.Ports = &Ports;
        State.Session.UserStarted = true;
    }
    QString Value(const QString &sql, const QVariantList &values = {})
    {
        return State.LessonDatabase->QueryValue(sql, values);
    }
    QStringList Journal()
    {
        QStringList rows;
        const QString all = Value(QStringLiteral("SELECT group_concat(nid || '|' || field || '|' || value, ';') FROM sync"));
        if (!all.isEmpty())
            rows = all.split(u';');
        return rows;
    }
    TPractiseQuiz &Quiz() { return *Windows.Quiz; }
    // The result columns of the word in the type ("ok|points").
    QString Result(qint32 id, const QString &kind)
    {
        return Value(QStringLiteral("SELECT %1_ok || '|' || %1_point FROM nodes WHERE id = ?").arg(kind), {id});
    }
    qint32 IdOf(const QString &title)
    {
        return Value(QStringLiteral("SELECT id FROM nodes WHERE title = ?"), {title}).toInt();
    }
};

} // namespace

class TstExercises : public QObject
{
    Q_OBJECT

private slots:
    // Every connection goes through the fault layer (it passes everything until armed).
    void initTestCase() { QCOMPARE(FaultVfs::MakeDefaultUnderCodec(), SQLITE_OK); }
    void cleanup() { FaultVfs::Disarm(); }

    void init()
    {
        ClearTesting();
        ClearPractising();
        ClearTestingDone();
        ClearHearingDone();
        ClearSeeingDone();
        ClearPractiseDone();
    }

    // --- The four-choice test ------------------------------------------------------------
    void testAnswers_data()
    {
        QTest::addColumn<QString>("answer"); // right, wrong, key-right, key-wrong, none
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("ok");
        QTest::addColumn<bool>("remote");
        QTest::newRow("right at 0.5 s") << "right" << 5 << 6 << 1 << false;
        QTest::newRow("right at 3.5 s") << "right" << 35 << 3 << 1 << true;
        QTest::newRow("right at 4.0 s") << "right" << 40 << 2 << 1 << false;
        QTest::newRow("right at 4.1 s") << "right" << 41 << 1 << 1 << true;
        QTest::newRow("wrong") << "wrong" << 10 << -5 << -1 << true;
        QTest::newRow("key right") << "key-right" << 12 << 5 << 1 << false;
        QTest::newRow("key wrong") << "key-wrong" << 12 << -5 << -1 << true;
        QTest::newRow("no answer for 5 s") << "none" << 50 << -10 << -1 << true;
    }
    void testAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(int, tenths);
        QFETCH(int, points);
        QFETCH(int, ok);
        QFETCH(bool, remote);
        TWorld w;
        w.State.Session.CurrentLesson.remote = remote ? 1 : 0;
        w.Control.StartTest();
        QVERIFY(GetTesting());
        TPractiseQuiz &quiz = w.Quiz();
        const qint32 id = quiz.Word().id;
        QVERIFY(id > 0);
        w.Scheduler.AdvanceBy(qint64(tenths) * 100);
        const int right = quiz.Question().RightPosition;
        if (answer == u"right")
            quiz.AnswerOption(right);
        else if (answer == u"wrong")
            quiz.AnswerOption((right + 1) % 4);
        else if (answer == u"key-right")
            QVERIFY(w.Control.AnswerKey(QuizScoring::AnswerKey(right)));
        else if (answer == u"key-wrong")
            QVERIFY(w.Control.AnswerKey(QuizScoring::AnswerKey((right + 2) % 4)));
        QCOMPARE(w.Windows.Scores, QList<int>{points});
        QCOMPARE(int(w.State.Session.LastScore()), points);
        QCOMPARE(w.Result(id, QStringLiteral("tested")), QStringLiteral("%1|%2").arg(ok).arg(points));
        const QString n = QString::number(id);
        const QStringList journal = remote ? QStringList{n + "|tested_ok|" + QString::number(ok),
                                                         n + "|tested_point|" + QString::number(points)}
                                           : QStringList{};
        QCOMPARE(w.Journal(), journal);
        // The next question follows with a fresh clock.
        QVERIFY(quiz.Word().id != id);
        QCOMPARE(quiz.Tenths(), 0);
    }

    void keysAnswerOnlyAUserTest()
    {
        TWorld w;
        w.Sql(QStringLiteral("UPDATE wods SET EV = 1"));
        QVERIFY(w.Control.StartAutoTest());
        QVERIFY(!GetTesting());
        QVERIFY(w.State.Session.QuizInLearning);
        for (char key = '1'; key <= '4'; ++key)
            QVERIFY(!w.Control.AnswerKey(key));
        QVERIFY(w.Windows.Scores.isEmpty());
        w.Control.StartTest();
        QVERIFY(!w.Control.AnswerKey('5'));
        QVERIFY(!w.Control.AnswerKey('0'));
        QVERIFY(w.Control.AnswerKey('1'));
        QCOMPARE(w.Windows.Scores.size(), 1);
    }

    void lastWordLeavesTheWindowOpenWithNoTimeOut()
    {
        TWorld w(Titles(1));
        w.Control.StartTest();
        QCOMPARE(w.Quiz().Total(), 1);
        QCOMPARE(w.Windows.Counter, QStringLiteral("1/1@2"));
        w.Quiz().AnswerOption(w.Quiz().Question().RightPosition);
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Quiz.ShowNothing")));
        QVERIFY(GetTestingDone());
        QCOMPARE(w.Windows.Offered, QList<TCompletionChoice>{TCompletionChoice::ReTest});
        QVERIFY(w.Windows.CurrentQuiz()); // still open, showing nothing
        QVERIFY(w.Control.IsQuizOpenIn(qmTest));
        w.Scheduler.AdvanceBy(20000);
        QCOMPARE(w.Windows.Scores.size(), 1); // no time-out after the last word
    }

    // --- The automatic test in learning ----------------------------------------------------
    void autoTest_data()
    {
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<bool>("deleteAtOnce");
        QTest::newRow("click") << false << false;
        QTest::newRow("time-out") << true << false;
        QTest::newRow("click, window deleted in its handler") << false << true;
        QTest::newRow("time-out, window deleted in its handler") << true << true;
    }
    void autoTest()
    {
        QFETCH(bool, timeout);
        QFETCH(bool, deleteAtOnce);
        TWorld w;
        w.Windows.DeleteAtOnce = deleteAtOnce;
        w.Sql(QStringLiteral("UPDATE wods SET EV = 1 WHERE wid = %1").arg(w.Lesson.Ids.at(1)));
        w.Loop.Timer().SetEnabled(false);
        QVERIFY(w.Control.StartAutoTest());
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Panel.MinimizeToTray")));
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Steps.HideStepWindow")));
        QVERIFY(!GetTesting());
        QVERIFY(w.State.Session.QuizInLearning);
        QCOMPARE(w.Quiz().Word().id, w.Lesson.Ids.at(1)); // the word shown in "EV"
        if (timeout)
            w.Scheduler.AdvanceBy(5000);
        else
            w.Quiz().AnswerOption(w.Quiz().Question().RightPosition);
        QCOMPARE(w.Windows.Scores, QList<int>{timeout ? -10 : 6});
        QVERIFY(!w.State.Session.QuizInLearning);
        QVERIFY(!w.Windows.CurrentQuiz()); // the learn step stopped the quiz
        QVERIFY(w.Loop.Timer().Enabled()); // the loop goes on
        QVERIFY(IsLearningStep());
    }

    void autoTestWithoutWordChangesNothing()
    {
        TWorld w;
        QVERIFY(!w.Control.StartAutoTest());
        QVERIFY(!w.State.Session.QuizInLearning);
        QVERIFY(!w.Windows.CurrentQuiz());
        QVERIFY(!w.Rec.Log.Has(QStringLiteral("Panel.MinimizeToTray")));
    }

    void loopRunsTheAutoTestAfterItsWait()
    {
        TWorld w(Titles(8));
        w.Sql(QStringLiteral("UPDATE wods SET EV = 1"));
        WriteBoolSetting(QStringLiteral("RandomTest"), true);
        w.State.Session.WordsShownCount = 5;
        SetStep(QStringLiteral("1"));
        // The user starts a test during the loop's wait: the automatic test still
        // comes (it stops the user's test first) and nothing dangles.
        TTimer *during = nullptr;
        auto timer = CreateTimer();
        during = timer.get();
        during->SetInterval(1000);
        during->OnTimer = [&] {
            during->SetEnabled(false);
            w.Control.StartTest();
        };
        during->SetEnabled(true);
        w.Loop.PresentNextWord();
        QVERIFY(w.State.Session.QuizInLearning);
        QVERIFY(!GetTesting());
        QVERIFY(!w.Loop.Timer().Enabled());
        w.Quiz().AnswerOption(w.Quiz().Question().RightPosition);
        QVERIFY(w.Loop.Timer().Enabled());
        QVERIFY(!w.State.Session.QuizInLearning);
    }

    void stoppedWhileTheScoreShows()
    {
        TWorld w;
        w.Windows.DeleteAtOnce = true;
        w.Control.StartTest();
        w.Windows.OnScore = [&] { w.Control.StopTesting(); };
        w.Quiz().AnswerOption(w.Windows.Quiz->Question().RightPosition);
        QVERIFY(!w.Windows.CurrentQuiz());
        w.Scheduler.AdvanceBy(10000); // no clock of the gone quiz fires
        QCOMPARE(w.Windows.Scores.size(), 1);
    }

    // --- Hearing and seeing ---------------------------------------------------------------
    void typing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("soundLength");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("prompt");
        // apple: 5 + draw(30 - 7) entries; the scripted draw is 0.
        const QStringList five(5, QStringLiteral("apple"));
        QTest::newRow("hearing all right") << int(qmHearing) << "apple" << qint64(800) << five << 60 << 6
                                           << "a----------------?";
        QTest::newRow("hearing case and spaces") << int(qmHearing) << "apple" << qint64(800)
                                                 << QStringList{" APPLE ", "Apple", "apple", "apple", "apple"} << 60
                                                 << 6 << "a----------------?";
        QTest::newRow("hearing more wrong") << int(qmHearing) << "apple" << qint64(800)
                                            << QStringList{"x", "y", "z", "apple", "apple"} << 30 << -3
                                            << "a----------------?";
        QTest::newRow("hearing without sound") << int(qmHearing) << "apple" << qint64(0) << five << 60 << 6
                                               << "apple? ";
        QTest::newRow("seeing right") << int(qmSeeing) << "apple" << qint64(0) << QStringList{"apple"} << 30 << 1
                                      << "nghĩa apple";
        QTest::newRow("seeing wrong") << int(qmSeeing) << "apple" << qint64(0) << QStringList{"apel"} << 30 << -3
                                      << "nghĩa apple";
        // 105 entries right in no time: far above a signed byte, clamped, never wrapped.
        const QString longTitle(100, u'q');
        QTest::newRow("hearing above 127") << int(qmHearing) << longTitle << qint64(800)
                                           << QStringList(105, longTitle) << 0 << 127
                                           << "q----------------?";
    }
    void typing()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(qint64, soundLength);
        QFETCH(QStringList, entries);
        QFETCH(int, tenths);
        QFETCH(int, points);
        QFETCH(QString, prompt);
        TWorld w({title});
        w.State.Session.CurrentLesson.remote = 1;
        w.Rec.Sound.SoundLength = soundLength;
        if (mode == qmHearing)
            w.Control.StartHearingPractise();
        else
            w.Control.StartSeeingPractise();
        QVERIFY(GetPractising());
        QVERIFY(w.Control.IsTypingQuizVisible());
        TPractiseQuiz &quiz = w.Quiz();
        QCOMPARE(w.Windows.View.Prompt, prompt);
        QCOMPARE(quiz.EntriesLeft(), int(entries.size()));
        const qint32 id = quiz.Word().id;
        w.Scheduler.AdvanceBy(qint64(tenths) * 100);
        for (const QString &entry : entries)
            quiz.SubmitEntry(entry);
        QCOMPARE(w.Windows.Scores, QList<int>{points});
        const QString kind = mode == qmHearing ? QStringLiteral("heard") : QStringLiteral("saw");
        QCOMPARE(w.Result(id, kind), QStringLiteral("1|%1").arg(points)); // ok 1 whatever the points
        const QString n = QString::number(id);
        QCOMPARE(w.Journal(), (QStringList{n + "|" + kind + "_ok|1", n + "|" + kind + "_point|" + QString::number(points)}));
        QVERIFY(!quiz.HasQuestion()); // one word: done
        QVERIFY(w.Control.IsTypingQuizVisible()); // open though it shows nothing
        QVERIFY(mode == qmHearing ? GetHearingDone() : GetSeeingDone());
        QCOMPARE(w.Windows.Offered.size(), 1);
        QVERIFY(mode == qmHearing ? w.Control.IsHearingPractiseOpen() : w.Control.IsSeeingPractiseOpen());
    }

    void skipAndLearned()
    {
        TWorld w({QStringLiteral("apple"), QStringLiteral("pear")});
        w.Control.StartSeeingPractise();
        const qint32 first = w.Quiz().Word().id;
        w.State.Session.SetLastScore(-3);
        w.Quiz().Skip();
        QCOMPARE(w.Result(first, QStringLiteral("saw")), QStringLiteral("1|-3")); // the LastScore of before
        QVERIFY(w.Windows.Scores.isEmpty());
        const qint32 second = w.Quiz().Word().id;
        QVERIFY(second != first);
        const QString title = w.Quiz().Word().title;
        w.Quiz().Learned();
        QCOMPARE(w.Windows.Scores, QList<int>{3});
        QCOMPARE(w.Result(second, QStringLiteral("saw")), QStringLiteral("1|3"));
        QVERIFY(!w.Value(QStringLiteral("SELECT learned_on FROM nodes WHERE id = ?"), {second}).isEmpty());
        QVERIFY(w.Rec.Notices.Shown.contains(TNotice{TNoticeKind::Info, QStringLiteral("Nhớ: ") + title}));
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Windows.UpdateLessonProgress")));
    }

    // "Biết rồi" with the disk full: the word is not told as remembered; a second one
    // says that its mark was not saved (the first brought the notice that says why),
    // and the exercise goes on.
    void learnedNotSavedIsNotToldAsSaved()
    {
        TWorld w({QStringLiteral("apple"), QStringLiteral("pear"), QStringLiteral("plum")});
        w.Control.StartSeeingPractise();
        w.Rec.Notices.Shown.clear();
        FaultVfs::Arm(1, true, SQLITE_FULL);
        w.Quiz().Learned();
        QVERIFY(FaultVfs::Fired());
        QCOMPARE(w.Rec.Notices.Shown.size(), 1);
        QVERIFY(w.Rec.Notices.Shown.first().Text.startsWith(QStringLiteral("Không thể lưu kết quả học: ổ đĩa đã đầy")));
        QVERIFY(w.Quiz().HasQuestion());
        const QString title = w.Quiz().Word().title;
        w.Quiz().Learned();
        QCOMPARE(w.Rec.Notices.Shown.last(), (TNotice{TNoticeKind::Error, QStringLiteral("Không lưu được: ") + title}));
        FaultVfs::Disarm();
        for (const TNotice &notice : std::as_const(w.Rec.Notices.Shown))
            QVERIFY(!notice.Text.startsWith(QStringLiteral("Nhớ: ")));
        QCOMPARE(w.Value(QStringLiteral("SELECT COUNT(*) FROM nodes WHERE learned_on IS NOT NULL")), QStringLiteral("0"));
    }

    // --- Drag-to-match dealing --------------------------------------------------------------
    void practiseDealsOneCardPerTick()
    {
        TWorld w(Titles(10));
        w.Control.StartPractise();
        QVERIFY(GetPractising());
        QCOMPARE(w.Windows.Counter, QStringLiteral("0/10@1"));
        for (int tick = 1; tick <= 10; ++tick) {
            w.Scheduler.AdvanceBy(1000);
            QCOMPARE(w.Extras.Dealt.size(), tick);
            QCOMPARE(w.Windows.Clock, -1); // the clock waits while cards are dealt
        }
        QCOMPARE(w.Extras.Dealt, w.Lesson.Ids);
        w.Scheduler.AdvanceBy(1000);
        QVERIFY(!w.Control.PractiseTimer().Enabled());
        QCOMPARE(w.Windows.Clock, 0);
        w.Scheduler.AdvanceBy(3000);
        QCOMPARE(w.Windows.Clock, 3);
        w.Control.StopPractise();
        QCOMPARE(w.State.Session.PractiseIndex, 0);
        QVERIFY(!GetPractising());
    }

    void autoFlagToggles()
    {
        TWorld w;
        for (int type = 1; type <= 4; ++type) {
            w.Control.ToggleAutoFlag(type);
            w.Control.ToggleAutoFlag(type);
        }
        QCOMPARE(w.Rec.Log.Count(QStringLiteral("Windows.AutoFlag(2,1)")), 1);
        QCOMPARE(w.Rec.Log.Count(QStringLiteral("Windows.AutoFlag(2,0)")), 1);
        QVERIFY(!GetAutoTesting());
        w.Control.PanelStepClick(QStringLiteral("!"));
        QVERIFY(!w.Rec.Log.Has(QStringLiteral("Steps.ShowStepWindow")));
        w.Control.PanelStepClick(QStringLiteral("R"));
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Steps.ShowStepWindow")));
    }
};

QTEST_GUILESS_MAIN(TstExercises)
#include "tst_exercises.moc"

#include "support/ExerciseDoubles.h"
#include "support/FixedExercisePanel.h"
#include "support/FakeScheduler.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"
#include "support/TodayLesson.h"

#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "storage/Settings.h"
#include "ui/exercises/ExerciseWindows.h"
#include "ui/exercises/StepWindow.h"
#include "ui/hotkeys/HotKeyFilter.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

QList<QVariantMap> Words()
{
    const QStringList titles{QStringLiteral("apple"), QStringLiteral("ăn uống"), QStringLiteral("pear"),
                             QStringLiteral("through")};
    const QStringList meanings{QStringLiteral("quả táo /ˈæp.əl/"), QStringLiteral("eat and drink"),
                               QStringLiteral("quả lê"), QStringLiteral("xuyên qua, thông qua")};
    QList<QVariantMap> rows;
    for (int i = 0; i < titles.size(); ++i)
        rows << QVariantMap{{QStringLiteral("title"), titles.at(i)}, {QStringLiteral("meaning"), meanings.at(i)},
                            {QStringLiteral("pos"), QStringLiteral("noun")}};
    return rows;
}

// The screen as the user sees it: every visible top-level window of ours
// painted at its place on a desktop-grey 1920x1080 picture.
void SaveScreen(const QString &name)
{
    QImage screen(1920, 1080, QImage::Format_ARGB32);
    screen.fill(QColor(0x50, 0x60, 0x70));
    QPainter painter(&screen);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QRegion mask = window->mask();
        if (!mask.isEmpty())
            painter.setClipRegion(mask.translated(window->pos()));
        else
            painter.setClipping(false);
        painter.drawPixmap(window->pos(), window->grab());
    }
    painter.end();
    QVERIFY(screen.save(Pictures + QStringLiteral("exercise-") + name + QStringLiteral(".png")));
}

struct TWorld : TExerciseFixture
{
    TFixedExercisePanel Panel;
    TRecordingExerciseExtras Extras{Rec.Log};
    TExerciseWindowsUi Windows{State, Ports, Loop, Control, Extras, Panel, Panel};
    TLearningLoop Loop{State, Ports};
    TExerciseControl Control{State, Ports, Loop, Windows, Extras};

    TWorld() : TExerciseFixture(Words(), {1})
    {
        Forward.Target = &Control;
        Rec.Sound.SoundLength = 700;
        Rec.Card.CardGeometry = QRect(700, 400, 520, 200);
    }
    ~TWorld() { Control.StopTesting(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// The program's key filter with only the exercises behind it: the keys 1 to 4
// answer a test the user started.
struct TAnswerKeys
{
    THotKeyFilter Filter;
    explicit TAnswerKeys(TWorld &w)
        : Filter(
              [&w] {
                  TKeyWindowState windows;
                  windows.Testing = GetTesting();
                  windows.TestQuizOpen = w.Control.IsQuizOpenIn(qmTest);
                  return windows;
              },
              [&w](const TKeyAction &action) {
                  for (const char key : action.AnswerKeys)
                      w.Control.AnswerKey(key);
              })
    {
        qApp->installEventFilter(&Filter);
    }
    // A key typed into the window, and the command it asked for run.
    template <class TTarget>
    void Click(TTarget *target, Qt::Key key)
    {
        QTest::keyClick(target, key);
        QCoreApplication::sendPostedEvents(&Filter, QEvent::MetaCall);
    }
};

} // namespace

class TstExerciseForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QDir().mkpath(Pictures); }
    void init()
    {
        for (auto clear : {ClearTesting, ClearPractising, ClearTestingDone, ClearHearingDone, ClearSeeingDone})
            clear();
    }

    void testQuiz()
    {
        TWorld w;
        w.Control.StartTest();
        TQuizWindow *form = w.Windows.QuizWindow();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        QVERIFY(form->PanelTestOptions->isVisible());
        QVERIFY(!form->mask().isEmpty());
        // Only the controls take clicks: a corner of the screen is outside the mask.
        QVERIFY(!form->mask().contains(QPoint(5, 5)));
        w.Scheduler.AdvanceBy(1200);
        SaveScreen(QStringLiteral("test-question"));
        // Moving onto the prompt replays the word, every time; a right click on an
        // option plays that option's word.
        const qint32 id = form->Quiz().Word().id;
        const QString play = QStringLiteral("Sound.PlayWordSound(%1,us)").arg(id);
        const qsizetype before = w.Rec.Log.Count(play);
        for (int i = 0; i < 2; ++i) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(form->LabelWord, &enter);
        }
        QCOMPARE(w.Rec.Log.Count(play), before + 2);
        const TQuizOption other = form->Quiz().Question().Options[size_t((form->Quiz().Question().RightPosition + 1) % 4)];
        QTest::mouseClick(form->LabelResult[size_t((form->Quiz().Question().RightPosition + 1) % 4)], Qt::RightButton);
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Sound.PlayWordSound(%1,us)").arg(other.Id)));
        QVERIFY(w.Windows.ScoreWindow() == nullptr); // a right click answers nothing
        const int right = form->Quiz().Question().RightPosition;
        QTest::mouseClick(form->LabelResult[size_t(right)], Qt::LeftButton);
        QCOMPARE(int(w.State.Session.LastScore()), 5);
        QVERIFY(w.Windows.ScoreWindow()->isVisible());
        QCOMPARE(w.Windows.ScoreWindow()->LabelSign->text(), QStringLiteral("+"));
        QCOMPARE(w.Windows.ScoreWindow()->LabelScore->text(), QStringLiteral("5"));
        QVERIFY(w.Rec.Notices.Shown.contains(TNotice{TNoticeKind::Info, QStringLiteral("Tuyệt vời!")}));
        SaveScreen(QStringLiteral("test-right"));
        w.Windows.ScoreWindow()->grab().save(Pictures + QStringLiteral("exercise-score-plus5.png"));
        const int wrong = (form->Quiz().Question().RightPosition + 1) % 4;
        QTest::mouseClick(form->LabelResult[size_t(wrong)], Qt::LeftButton);
        QCOMPARE(w.Windows.ScoreWindow()->LabelSign->text(), QStringLiteral("-"));
        SaveScreen(QStringLiteral("test-wrong"));
        w.Scheduler.AdvanceBy(5000); // no answer: -10
        QCOMPARE(w.Windows.ScoreWindow()->LabelScore->text(), QStringLiteral("10"));
        w.Windows.ScoreWindow()->grab().save(Pictures + QStringLiteral("exercise-score-minus10.png"));
    }

    void typingQuiz_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("hearing") << int(qmHearing);
        QTest::newRow("seeing") << int(qmSeeing);
    }
    void typingQuiz()
    {
        QFETCH(int, mode);
        TWorld w;
        if (mode == qmHearing)
            w.Control.StartHearingPractise();
        else
            w.Control.StartSeeingPractise();
        TQuizWindow *form = w.Windows.QuizWindow();
        QVERIFY(form->PanelType->isVisible());
        QVERIFY(form->PanelLearned->isVisible());
        const QString name = mode == qmHearing ? QStringLiteral("hearing") : QStringLiteral("seeing");
        SaveScreen(name + QStringLiteral("-question"));
        const QString title = form->Quiz().Word().title;
        const qint32 id = form->Quiz().Word().id;
        // A wrong entry, ended by its own key (Enter).
        QTest::keyClicks(form->InputType, QStringLiteral("wrong"));
        QTest::keyClick(form->InputType, Qt::Key_Return);
        if (mode == qmHearing) {
            form->InputType->setText(title); // diacritics: typed through the input method
            QTest::keyClick(form->InputType, Qt::Key_Escape);
            SaveScreen(name + QStringLiteral("-entries"));
            // The rest right: done when the count reaches zero.
            while (form->Quiz().Word().id == id)
            {
                form->InputType->setText(title);
                QTest::keyClick(form->InputType, Qt::Key_Return);
            }
        }
        SaveScreen(name + QStringLiteral("-answered"));
        QVERIFY(w.Windows.ScoreWindow()->isVisible());
        if (mode == qmSeeing)
            QCOMPARE(int(w.State.Session.LastScore()), -3);
    }

    void lastWordKeepsTheWindowOpenShowingNothing()
    {
        TWorld w;
        w.State.LessonDatabase->ExecuteBound(QStringLiteral("UPDATE nodes SET tested_on = '2024-03-14', tested_ok = 1"), {});
        w.Control.StartTest();
        TQuizWindow *form = w.Windows.QuizWindow();
        QVERIFY(form);
        QVERIFY(!form->Quiz().HasQuestion());
        QVERIFY(w.Control.IsQuizOpenIn(qmTest)); // open for every check, though it shows nothing
        QVERIFY(!form->mask().contains(QPoint(960, 540)));
        TCompletionWindow &done = w.Windows.LearnDone();
        QVERIFY(done.isVisible());
        QVERIFY(done.Choices[size_t(TCompletionChoice::ReTest)]->isVisible());
        QCOMPARE(done.PanelMessage->text(), QStringLiteral(" Chuyển sang bước tiếp theo..."));
        SaveScreen(QStringLiteral("completion"));
        // The choice from the window's own click handler restarts the test.
        QTest::mouseClick(done.Choices[size_t(TCompletionChoice::ReTest)], Qt::LeftButton);
        QVERIFY(GetTesting());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.Windows.CurrentQuiz());
        QVERIFY(w.Windows.CurrentQuiz()->HasQuestion());
    }

    // "Biết rồi": the score and its verdict first, then "Nhớ: " + the word,
    // which stays on the notice. The typing box has the question's colour.
    void learnedShowsTheWordLast()
    {
        TWorld w;
        w.Control.StartSeeingPractise();
        TQuizWindow *form = w.Windows.QuizWindow();
        QVERIFY(form);
        QVERIFY(form->InputType->styleSheet().contains(QStringLiteral("#e0a015")));
        const QString title = form->Quiz().Word().title;
        QTest::mouseClick(form->PanelLearned, Qt::LeftButton);
        const QList<TNotice> &shown = w.Rec.Notices.Shown;
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown.at(shown.size() - 2), (TNotice{TNoticeKind::Info, QStringLiteral("Tuyệt vời!")}));
        QCOMPARE(shown.last(), (TNotice{TNoticeKind::Info, QStringLiteral("Nhớ: ") + title}));
    }

    // With no room left of and above the card, the score stands right of and
    // below the card's corner by its own size.
    void scoreBesideACardInTheCorner()
    {
        TWorld w;
        w.Rec.Card.CardGeometry = QRect(10, 12, 520, 200);
        w.State.Session.SetLastScore(3);
        w.Windows.ShowScorePopup();
        QCOMPARE(w.Windows.ScoreWindow()->pos(), QPoint(10 + 35 + 30, 12 + 35 + 30));
    }

    void keysAnswerOnlyAUserTest()
    {
        TWorld w;
        TAnswerKeys keys(w);
        w.State.LessonDatabase->ExecuteBound(QStringLiteral("UPDATE wods SET EV = 1"), {});
        QVERIFY(w.Control.StartAutoTest());
        TQuizWindow *form = w.Windows.QuizWindow();
        keys.Click(form, Qt::Key_1);
        keys.Click(form, Qt::Key_4);
        QVERIFY(w.State.Session.QuizInLearning); // not answered by keys
        // A click answers it; the learn step then closes the window from its own
        // click handler: it goes later, and the loop resumes.
        const QPointer<TQuizWindow> guard(form);
        QTest::mouseClick(form->LabelResult[size_t(form->Quiz().Question().RightPosition)], Qt::LeftButton);
        QVERIFY(!w.State.Session.QuizInLearning);
        QVERIFY(w.Loop.Timer().Enabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        // A test the user started takes the key of the event.
        w.Control.StartTest();
        form = w.Windows.QuizWindow();
        const int right = form->Quiz().Question().RightPosition;
        keys.Click(form, Qt::Key(Qt::Key_1 + right));
        QCOMPARE(w.Windows.ScoreWindow()->LabelSign->text(), QStringLiteral("+"));
        keys.Click(form, Qt::Key(Qt::Key_1 + (form->Quiz().Question().RightPosition + 1) % 4));
        QCOMPARE(w.Windows.ScoreWindow()->LabelSign->text(), QStringLiteral("-"));
    }

    void chooser()
    {
        TWorld w;
        w.State.Session.FirstRun = true;
        TStepWindow form(w.State, w.Loop, w.Control, {});
        form.move(1300, 820);
        form.show();
        QVERIFY(form.LabelStart->isVisible());
        QCOMPARE(form.LabelStart->text(), QStringLiteral("3"));
        SaveScreen(QStringLiteral("chooser"));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(form.PanelPractise, &enter);
        QVERIFY(form.PanelHear->isVisible());
        SaveScreen(QStringLiteral("chooser-practise"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(form.PanelPractise, &leave);
        w.Scheduler.AdvanceBy(300);
        QVERIFY(!form.PanelHear->isVisible());
        // With nothing left to hide the menu timer rests; the next hover and
        // leave hide Hear and See again 300 ms after the leave.
        QVERIFY(!form.MenuTimer().Enabled());
        QCoreApplication::sendEvent(form.PanelPractise, &enter);
        QVERIFY(form.PanelSee->isVisible());
        QCoreApplication::sendEvent(form.PanelPractise, &leave);
        w.Scheduler.AdvanceBy(299);
        QVERIFY(form.PanelSee->isVisible());
        w.Scheduler.AdvanceBy(1);
        QVERIFY(!form.PanelSee->isVisible());
        QVERIFY(!form.MenuTimer().Enabled());
        TAnswerKeys keys(w);
        QTest::mouseClick(form.PanelTest, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(GetTesting());
        // The chooser never takes the focus; the test it started does, so the
        // user's keys 1 to 4 reach it.
        TQuizWindow *quiz = w.Windows.QuizWindow();
        QVERIFY(quiz);
        QTRY_COMPARE(QGuiApplication::focusWindow(), quiz->windowHandle());
        keys.Click(QGuiApplication::focusWindow(), Qt::Key(Qt::Key_1 + quiz->Quiz().Question().RightPosition));
        QVERIFY(w.Windows.ScoreWindow() && w.Windows.ScoreWindow()->isVisible());
        QCOMPARE(w.Windows.ScoreWindow()->LabelSign->text(), QStringLiteral("+"));
        w.State.Session.FirstRun = false;
    }
};

QTEST_MAIN(TstExerciseForms)
#include "tst_exercisewindows.moc"

// The statistics window on a fixed 1920x1080 offscreen screen: its figures on
// the labels, a hovered count, a click that opens a list, the hold on the loop.
// Each state is saved as a PNG picture under the build folder.

#include "support/FakeScheduler.h"
#include "support/RecordingPorts.h"
#include "support/TodayLesson.h"

#include "screens/wordlists/WordLists.h"
#include "ui/statistics/StatisticsWindow.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

struct TClockAtNine
{
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler};
    TClockAtNine() { Scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0)); }
};

QVariantMap Word(int n, const QVariantMap &more = {})
{
    QVariantMap word = more;
    word.insert(QStringLiteral("title"), QStringLiteral("word%1").arg(n));
    return word;
}

// Forty words: twelve learned (three today, five this week), 18 shown.
struct TWindowWorld : TClockAtNine
{
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson{State, Words(), Ports.Notices, Ports.ModeLabel};
    TLoopHolds Holds;
    QList<int> Opened;
    int LessonManager = 0;
    TStatisticsWindow Window{State, Holds,
                             TStatisticsLinks{[this](int kind) { Opened << kind; }, [this] { ++LessonManager; },
                                              {}, {}}};

    static QList<QVariantMap> Words()
    {
        QList<QVariantMap> words;
        const QStringList learned = {QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("2026-12-12 08:10:00"),
                                     QStringLiteral("2026-12-12 08:20:00"), QStringLiteral("2026-12-09 10:00:00"),
                                     QStringLiteral("2026-12-08 10:00:00")};
        for (int n = 0; n < 40; ++n) {
            QVariantMap more{{QStringLiteral("view"), n < 18 ? 2 : 0}, {QStringLiteral("learned_point"), n < 12 ? 3 : 0}};
            if (n < 12)
                more.insert(QStringLiteral("learned_on"),
                            n < learned.size() ? learned.at(n) : QStringLiteral("2026-11-25 10:00:00"));
            words << Word(n, more);
        }
        return words;
    }
    TWindowWorld()
    {
        State.Session.CurrentLesson.id = -5;
        State.Session.CurrentLesson.lesson_name = QStringLiteral("Từ vựng tiếng Anh cho người đi làm văn phòng");
        State.LessonDatabase->ExecuteBound(QStringLiteral("INSERT INTO wods(wid, date) VALUES (?, '2026-11-25')"),
                                           {Lesson.Ids.at(20)});
    }
};

void Save(QWidget &window, const QString &name)
{
    QDir().mkpath(Pictures);
    QVERIFY(window.grab().save(Pictures + name + QStringLiteral(".png")));
}

} // namespace

class TestStatisticsWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFiguresAndOpensTheLists()
    {
        TWindowWorld w;
        w.Window.Logic().Toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&w.Window));
        QVERIFY(w.Holds.IsHeldBy(TLoopHold::Statistics));
        QCOMPARE(w.Window.windowTitle(), QStringLiteral("Quá trình học"));
        QCOMPARE(w.Window.size(), QSize(758, 336));
        QCOMPARE(w.Window.Counter(TStatControl::PanelTotalAll)->text(), QStringLiteral("40"));
        QCOMPARE(w.Window.Counter(TStatControl::PanelLearned)->text(), QStringLiteral("12"));
        QCOMPARE(w.Window.Counter(TStatControl::PanelPercent)->text(), QStringLiteral("30%"));
        QCOMPARE(w.Window.Counter(TStatControl::LabelLearnedToday)->text(), QStringLiteral("3"));
        QCOMPARE(w.Window.Counter(TStatControl::LabelLearnedWeek)->text(), QStringLiteral("5"));
        QCOMPARE(w.Window.Counter(TStatControl::PanelDays)->text(), QStringLiteral("Ngày: 18"));
        QCOMPARE(w.Window.Counter(TStatControl::PanelPoint)->text(), QStringLiteral("Điểm: 36"));
        QCOMPARE(w.Window.Counter(TStatControl::LabelLessonName)->text(),
                 QStringLiteral("Từ vựng tiếng Anh cho người đi làm ..."));
        QCOMPARE(w.Window.Counter(TStatControl::LabelRemainWeek)->toolTip(),
                 QStringLiteral("Số từ chưa nhớ trong tuần"));
        QVERIFY(w.Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        Save(w.Window, QStringLiteral("statistics-window"));

        // Hover: the week's learned count turns yellow, and back to white.
        QLabel *week = w.Window.Counter(TStatControl::LabelLearnedWeek);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(week, &enter);
        QCOMPARE(week->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QLabel *total = w.Window.Counter(TStatControl::PanelTotalAll);
        QCoreApplication::sendEvent(total, &enter);
        QCOMPARE(total->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCoreApplication::sendEvent(w.Window.LabelClose, &enter);
        QCOMPARE(w.Window.LabelClose->palette().color(QPalette::WindowText), QColor(Qt::red));
        Save(w.Window, QStringLiteral("statistics-window-hover"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(week, &leave);
        QCOMPARE(week->palette().color(QPalette::WindowText), QColor(Qt::white));
        QLabel *remainWeek = w.Window.Counter(TStatControl::LabelRemainWeek);
        QCoreApplication::sendEvent(remainWeek, &enter);
        QCoreApplication::sendEvent(remainWeek, &leave);
        QCOMPARE(remainWeek->palette().color(QPalette::WindowText), QColor(0x2b, 0x63, 0x80));

        // The week's learned count opens its list and closes the window.
        QTest::mouseClick(week, Qt::LeftButton);
        QCOMPARE(w.Opened, QList<int>{wlLearnedWeek});
        QVERIFY(!w.Window.isVisible());
        QVERIFY(!w.Holds.IsHeld());
        QVERIFY(!w.Window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // "X" closes; the lesson manager's button closes first.
        w.Window.Logic().Toggle();
        QTest::mouseClick(w.Window.LabelClose, Qt::LeftButton);
        QVERIFY(!w.Window.isVisible());
        w.Window.Logic().Toggle();
        QCOMPARE(w.Window.BtnLessonMgmt->text(), QStringLiteral("Quản lý bài học"));
        QTest::mouseClick(w.Window.BtnLessonMgmt, Qt::LeftButton);
        QVERIFY(!w.Window.isVisible());
        QCOMPARE(w.LessonManager, 1);
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"

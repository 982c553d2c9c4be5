// The notice pop-up's place, colours and texts, and the countdown that hides
// it, in virtual time.

#include "support/FakeScheduler.h"

#include "screens/notices/NoticePlacement.h"
#include "screens/notices/NoticeTiming.h"

#include <QTest>

namespace {

// A 1920x1080 screen with a 40-pixel taskbar; the panel centred at its bottom.
TNoticeAnchors Anchors()
{
    TNoticeAnchors anchors;
    anchors.WorkArea = QRect(0, 0, 1920, 1040);
    anchors.Container = QRect(699, 921, 522, 118);
    anchors.MainWindowVisible = true;
    return anchors;
}

// The hide countdown in virtual time, counting its hides.
struct TCountdown
{
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler};
    TPopupHideTimer Timer{5000};
    int Hidden = 0;
    TCountdown() { Timer.OnHide = [this] { ++Hidden; }; }
    // Moves time on; the number of hides so far.
    int After(int milliseconds)
    {
        Scheduler.AdvanceBy(milliseconds);
        return Hidden;
    }
};

} // namespace

class TestNoticePlacement : public QObject
{
    Q_OBJECT

private slots:
    void place_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QSize>("popup");
        QTest::addColumn<QPoint>("place");
        const QSize popup(300, 30);
        QTest::newRow("main window") << "main" << popup << QPoint(699, 921 - 30 - 5);
        QTest::newRow("nothing up") << "none" << popup << QPoint(699, 1040 - 30 - 2);
        QTest::newRow("word editor") << "editor" << popup << QPoint(699, 500 - 30 - 15);
        QTest::newRow("editor before the step window") << "editor step" << popup << QPoint(699, 455);
        QTest::newRow("step window with hearing") << "step" << popup << QPoint(699, 841 - 30 - 5);
        QTest::newRow("step window without hearing") << "step nohearing" << popup << QPoint(699, 841 - 30 + 55);
        QTest::newRow("preferences") << "prefs" << popup << QPoint(699, 600 - 30 - 5);
        QTest::newRow("display window keeps the top") << "display" << popup << QPoint(699, 123);
        QTest::newRow("word wall") << "wall" << popup << QPoint(699, 921 - 30 - 30);
        QTest::newRow("test counter") << "counter" << popup << QPoint(699, 921 - 24 - 30 - 25);
        QTest::newRow("quiz low") << "quiz" << popup << QPoint(699, 1040 - 30 - 102);
        QTest::newRow("tray: bottom right whatever is up") << "tray editor step wall quiz" << popup
                                                           << QPoint(1920 - 300, 1040 - 30);
        QTest::newRow("above the screen: centred") << "high editor" << popup << QPoint(810, 505);
        QTest::newRow("past the right edge: centred") << "main" << QSize(1400, 30) << QPoint(260, 505);
        // A second start has no window of its own: the middle, or the tray's corner.
        QTest::newRow("second start: centred") << "none centred" << popup << QPoint(810, 505);
        QTest::newRow("second start in tray mode") << "none centred tray" << popup << QPoint(1920 - 300, 1040 - 30);
    }
    void place()
    {
        QFETCH(QString, windows);
        QFETCH(QSize, popup);
        QFETCH(QPoint, place);
        TNoticeAnchors anchors = Anchors();
        const QStringList open = windows.split(u' ');
        anchors.MainWindowVisible = !open.contains(u"none");
        if (open.contains(u"editor"))
            anchors.WordEditorTop = open.contains(u"high") ? 10 : 500;
        if (open.contains(u"step")) {
            anchors.StepWindowTop = 841;
            anchors.StepHearingPanelVisible = !open.contains(u"nohearing");
        }
        if (open.contains(u"prefs"))
            anchors.PreferencesTop = 600;
        anchors.DisplayWindowVisible = open.contains(u"display");
        anchors.WordWallOpen = open.contains(u"wall");
        if (open.contains(u"counter"))
            anchors.TestCounterHeight = 24;
        anchors.QuizVisible = open.contains(u"quiz");
        anchors.TrayMode = open.contains(u"tray");
        anchors.Centred = open.contains(u"centred");
        if (anchors.Centred)
            anchors.Container = QRect();
        QCOMPARE(NoticeRect(popup, 123, anchors), QRect(place, popup));
    }

    void topAboveStepWindow()
    {
        QCOMPARE(NoticeTopAboveStepWindow(841, 30, true), 806);
        QCOMPARE(NoticeTopAboveStepWindow(841, 30, false), 866);
    }

    void colors_data()
    {
        QTest::addColumn<TNoticeKind>("kind");
        QTest::addColumn<QString>("color");
        QTest::newRow("info") << TNoticeKind::Info << "0bb00b";
        QTest::newRow("notice") << TNoticeKind::Notice << "b312b3";
        QTest::newRow("warning") << TNoticeKind::Warning << "faa61a";
        QTest::newRow("error") << TNoticeKind::Error << "ff0000";
    }
    void colors()
    {
        QFETCH(TNoticeKind, kind);
        QTEST(NoticeColor(kind), "color");
    }

    void texts()
    {
        QCOMPARE(NoticeDisplayText(QStringLiteral("Vorla đã chạy!\r\nBạn đang thu nhỏ. \n\rClick\rvào")),
                 QStringLiteral("Vorla đã chạy!\nBạn đang thu nhỏ. \nClick\nvào"));
        QCOMPARE(NoticeSize(QSize(200, 20)), QSize(210, 25));
        QCOMPARE(ListBannerRect(QSize(200, 20)), QRect(1, 1, 205, 25));
    }

    // --- The countdown --------------------------------------------------------------------------

    void hidesAfterFiveSeconds()
    {
        TCountdown countdown;
        countdown.Timer.Appeared();
        QCOMPARE(countdown.After(4999), 0);
        QCOMPARE(countdown.After(1), 1);
        QVERIFY(!countdown.Timer.IsCounting());
        QVERIFY(!countdown.Timer.IsShowing());
        QCOMPARE(countdown.After(20000), 1);
    }

    void mouseHoldsItAndLeavingStartsAFullPeriod()
    {
        TCountdown countdown;
        countdown.Timer.Appeared();
        countdown.After(4000);
        countdown.Timer.MouseEntered();
        QCOMPARE(countdown.After(60000), 0);
        countdown.Timer.MouseLeft();
        QCOMPARE(countdown.After(4999), 0);
        QCOMPARE(countdown.After(1), 1);
    }

    void closedOrHiddenItStaysStill()
    {
        TCountdown countdown;
        countdown.Timer.Appeared();
        countdown.After(1000);
        countdown.Timer.Closed();
        // The mouse leaving a closed pop-up starts nothing.
        countdown.Timer.MouseLeft();
        QVERIFY(!countdown.Timer.IsCounting());
        QCOMPARE(countdown.After(20000), 0);
        // Shown again, a full period.
        countdown.Timer.Appeared();
        QCOMPARE(countdown.After(4999), 0);
        QCOMPARE(countdown.After(1), 1);
    }
};

QTEST_GUILESS_MAIN(TestNoticePlacement)
#include "tst_noticeplacement.moc"

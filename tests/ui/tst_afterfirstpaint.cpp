#include "ui/AfterFirstPaint.h"

#include "support/FakeScheduler.h"

#include <QTest>
#include <QWidget>

// Work that would hold back the first window (the sound libraries) runs once
// the window has been drawn, never before, and once only.
class TestAfterFirstPaint : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstDrawing()
    {
        TFakeScheduler scheduler;
        const TScopedFakeScheduler installed = scheduler.Install();
        QWidget window;
        window.resize(200, 100);
        window.show();
        int calls = 0;
        bool drawnBefore = false;
        bool drawn = false;
        struct TPaintSeen : QObject
        {
            bool &Drawn;
            explicit TPaintSeen(bool &drawn) : Drawn(drawn) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    Drawn = true;
                return false;
            }
        } paintSeen(drawn);
        window.installEventFilter(&paintSeen);
        TAfterFirstPaint after(window, [&] {
            drawnBefore = drawn;
            ++calls;
        });
        QCOMPARE(calls, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(calls, 1);
        QVERIFY(drawnBefore);

        window.update();
        QCoreApplication::processEvents();
        scheduler.AdvanceBy(TAfterFirstPaint::LatestMs * 2);
        QCOMPARE(calls, 1);
    }

    // Tray mode: no window shows, and the call runs at the loop's first turn.
    void hiddenWindowRunsAtTheFirstTurn()
    {
        TFakeScheduler scheduler;
        const TScopedFakeScheduler installed = scheduler.Install();
        QWidget window;
        int calls = 0;
        TAfterFirstPaint after(window, [&] { ++calls; });
        QCOMPARE(calls, 0);
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }

    // A shown window that is never drawn (covered whole) has the call at the latest.
    void undrawnWindowRunsAtTheLatest()
    {
        TFakeScheduler scheduler;
        const TScopedFakeScheduler installed = scheduler.Install();
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        int calls = 0;
        TAfterFirstPaint after(window, [&] { ++calls; });
        scheduler.AdvanceBy(TAfterFirstPaint::LatestMs - 1);
        QCOMPARE(calls, 0);
        scheduler.AdvanceBy(1);
        QCOMPARE(calls, 1);
        scheduler.AdvanceBy(TAfterFirstPaint::LatestMs);
        QCOMPARE(calls, 1);
    }
};

QTEST_MAIN(TestAfterFirstPaint)
#include "tst_afterfirstpaint.moc"

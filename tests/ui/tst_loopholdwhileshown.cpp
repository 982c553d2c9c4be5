#include "ui/LoopHoldWhileShown.h"

#include <QTest>
#include <QWidget>

#include <memory>

class TestLoopHoldWhileShown : public QObject
{
    Q_OBJECT

private slots:
    // The window holds the loop while it is visible, minimized included, and
    // lets go when it hides or is destroyed.
    void holdFollowsTheWindow()
    {
        TLoopHolds holds;
        auto window = std::make_unique<QWidget>();
        new TLoopHoldWhileShown(*window, holds, TLoopHold::WordWall); // owned by the window
        QVERIFY(!holds.IsHeld());

        window->show();
        QVERIFY(holds.IsHeldBy(TLoopHold::WordWall));
        window->hide();
        QVERIFY(!holds.IsHeld());
        window->showMinimized();
        QVERIFY(holds.IsHeldBy(TLoopHold::WordWall));
        window->showNormal();
        QVERIFY(holds.IsHeldBy(TLoopHold::WordWall));

        window.reset();
        QVERIFY(!holds.IsHeld());
    }

    // Put on a window already up, it holds at once; two windows hold apart.
    void windowAlreadyUpHoldsAtOnce()
    {
        TLoopHolds holds;
        QWidget table;
        QWidget statistics;
        table.show();
        statistics.show();
        new TLoopHoldWhileShown(table, holds, TLoopHold::WordTable);
        new TLoopHoldWhileShown(statistics, holds, TLoopHold::Statistics);
        QVERIFY(holds.IsHeldBy(TLoopHold::WordTable));

        table.hide();
        QVERIFY(!holds.IsHeldBy(TLoopHold::WordTable));
        QVERIFY(holds.IsHeldBy(TLoopHold::Statistics));
    }
};

QTEST_MAIN(TestLoopHoldWhileShown)
#include "tst_loopholdwhileshown.moc"

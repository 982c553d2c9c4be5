#include "screens/panel/LoopHolds.h"

#include <QTest>

#include <optional>
#include <utility>

class TestLoopHolds : public QObject
{
    Q_OBJECT

private slots:
    // A hold lasts as long as its object: taken when the window shows, gone
    // when it hides or is destroyed; it names its window and no other.
    void holdFollowsItsObject()
    {
        TLoopHolds holds;
        QVERIFY(!holds.IsHeld());
        {
            const TLoopHolds::THold wall = holds.Take(TLoopHold::WordWall);
            QVERIFY(wall.IsTaken());
            QVERIFY(holds.IsHeld());
            QVERIFY(holds.IsHeldBy(TLoopHold::WordWall));
            QVERIFY(!holds.IsHeldBy(TLoopHold::WordTable));
        }
        QVERIFY(!holds.IsHeld());
        QVERIFY(!holds.IsHeldBy(TLoopHold::WordWall));

        std::optional<TLoopHolds::THold> editor = holds.Take(TLoopHold::WordEditor);
        editor.reset();
        QVERIFY(!holds.IsHeld());
    }

    // Two holds of one window: it holds until the last one goes; an explicit
    // release lets go once and only once.
    void windowHoldsUntilItsLastHoldGoes()
    {
        TLoopHolds holds;
        TLoopHolds::THold first = holds.Take(TLoopHold::Statistics);
        TLoopHolds::THold second = holds.Take(TLoopHold::Statistics);

        first.Release();
        QVERIFY(!first.IsTaken());
        QVERIFY(holds.IsHeldBy(TLoopHold::Statistics));
        first.Release();
        QVERIFY(holds.IsHeldBy(TLoopHold::Statistics));

        second.Release();
        QVERIFY(!holds.IsHeld());
    }

    // A moved hold goes with its new owner; assigning over a taken hold lets
    // the old window go.
    void movedHoldKeepsItsWindow()
    {
        TLoopHolds holds;
        TLoopHolds::THold wall = holds.Take(TLoopHold::WordWall);
        TLoopHolds::THold owner(std::move(wall));
        wall.Release(); // the moved-from object holds nothing
        QVERIFY(holds.IsHeldBy(TLoopHold::WordWall));

        owner = holds.Take(TLoopHold::StartWindow);
        QVERIFY(!holds.IsHeldBy(TLoopHold::WordWall));
        QVERIFY(holds.IsHeldBy(TLoopHold::StartWindow));

        owner = TLoopHolds::THold();
        QVERIFY(!holds.IsHeld());
    }

    void heldByAnyOf_data()
    {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<bool>("held");
        QTest::newRow("none up") << false << false << false;
        QTest::newRow("the wall") << true << false << true;
        QTest::newRow("the editor") << false << true << true;
        QTest::newRow("both") << true << true << true;
    }
    // Only the windows asked about count: the lesson manager is up all along.
    void heldByAnyOf()
    {
        QFETCH(bool, wall);
        QFETCH(bool, editor);
        QFETCH(bool, held);
        TLoopHolds holds;
        const TLoopHolds::THold manager = holds.Take(TLoopHold::LessonManager);
        std::optional<TLoopHolds::THold> wallHold, editorHold;
        if (wall)
            wallHold = holds.Take(TLoopHold::WordWall);
        if (editor)
            editorHold = holds.Take(TLoopHold::WordEditor);

        QCOMPARE(holds.IsHeldByAnyOf({TLoopHold::WordWall, TLoopHold::WordEditor}), held);
        QVERIFY(holds.IsHeld());
    }
};

QTEST_GUILESS_MAIN(TestLoopHolds)
#include "tst_loopholds.moc"

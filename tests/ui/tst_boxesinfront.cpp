#include "ui/KeptInFront.h"
#include "ui/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

// A box of the program never waits behind another of its windows: it stays on
// top, lies over the window in front when it opens (the start screen is a
// stay-on-top window of its own), and comes to the front again when another
// window appears while it waits.
class TestBoxesInFront : public QObject
{
    Q_OBJECT

    // What the box looked like while it showed.
    struct TSeen
    {
        bool Shown = false;
        bool StaysOnTop = false;
        bool Modal = false;
        QWidget *Parent = nullptr;
        QWindow *TransientParent = nullptr;
    };

    // A window like the start screen: frameless, stay-on-top, a tool window.
    static std::unique_ptr<QWidget> StartScreenLike()
    {
        auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        window->resize(400, 300);
        return window;
    }

    // Answers the next box with the button, noting how it looked; never hangs.
    static std::unique_ptr<QTimer> Answer(TSeen &seen, QMessageBox::StandardButton button)
    {
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(0);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [&seen, button, t = timer.get()] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(top);
                if (!box || !box->isVisible())
                    continue;
                seen.Shown = true;
                seen.StaysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                seen.Modal = box->isModal();
                seen.Parent = box->parentWidget();
                seen.TransientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
                t->stop();
                box->button(button)->click();
                return;
            }
        });
        timer->start();
        return timer;
    }

private slots:
    void boxLiesOverTheWindowInFront_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<bool>("yesNo");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("plain box (no output device)") << int(TBoxKind::Plain) << false << false
                                                      << int(QMessageBox::Ok) << int(TBoxAnswer::Ok);
        QTest::newRow("error box") << int(TBoxKind::Error) << false << false << int(QMessageBox::Ok)
                                   << int(TBoxAnswer::Ok);
        QTest::newRow("information, cancelled") << int(TBoxKind::Information) << true << false
                                                << int(QMessageBox::Cancel) << int(TBoxAnswer::Cancel);
        QTest::newRow("question, yes") << int(TBoxKind::Confirmation) << false << true << int(QMessageBox::Yes)
                                       << int(TBoxAnswer::Yes);
    }
    void boxLiesOverTheWindowInFront()
    {
        QFETCH(int, kind);
        QFETCH(bool, withCancel);
        QFETCH(bool, yesNo);
        QFETCH(int, button);
        QFETCH(int, answer);

        const auto start = StartScreenLike();
        start->show();
        start->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(start.get()));

        TSeen seen;
        const auto answering = Answer(seen, QMessageBox::StandardButton(button));
        TQtMessageBoxes boxes;
        TMessageBox box;
        box.Kind = TBoxKind(kind);
        box.Text = QStringLiteral("Initiallization failed");
        box.WithCancel = withCancel;
        box.YesNo = yesNo;
        QCOMPARE(int(boxes.Show(box)), answer);

        QVERIFY(seen.Shown);
        QVERIFY(seen.Modal);
        QVERIFY(seen.StaysOnTop);
        QCOMPARE(seen.Parent, start.get());
        QCOMPARE(seen.TransientParent, start->windowHandle()); // a window manager stacks it above
        QVERIFY(start->isVisible()); // and the start screen is there to be used once it is answered
    }

    // With no window of the program active the box still stays on top.
    void boxWithoutWindowStaysOnTop()
    {
        TSeen seen;
        const auto answering = Answer(seen, QMessageBox::Ok);
        TQtMessageBoxes boxes;
        QCOMPARE(boxes.Show(TMessageBox{}), TBoxAnswer::Ok);
        QVERIFY(seen.Shown);
        QVERIFY(seen.StaysOnTop);
    }

    // A window that appears while the box waits (the start screen the splash
    // opens by itself, a card) brings the box back to the front once it is up;
    // tooltips, pop-up menus and the box's own parts do not.
    void windowShownLaterBringsTheBoxBack()
    {
        QWidget box;
        box.show();
        int raised = 0;
        auto keeper = std::make_unique<TKeptInFront>(box);
        keeper->Raise = [&raised, &box](QWidget &w) {
            QCOMPARE(&w, &box);
            ++raised;
        };

        const auto start = StartScreenLike();
        start->show();
        QCOMPARE(raised, 0); // not before the other window is up
        QCoreApplication::processEvents();
        QCOMPARE(raised, 1);

        QWidget tip(nullptr, Qt::ToolTip);
        tip.show();
        QWidget menu(nullptr, Qt::Popup);
        menu.show();
        menu.hide();
        auto *part = new QWidget(&box);
        part->show();
        QCoreApplication::processEvents();
        QCOMPARE(raised, 1);

        QWidget card(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        card.setAttribute(Qt::WA_ShowWithoutActivating);
        card.show();
        QCoreApplication::processEvents();
        QCOMPARE(raised, 2);

        // Once the box is gone nothing is raised.
        keeper.reset();
        start->hide();
        start->show();
        QCoreApplication::processEvents();
        QCOMPARE(raised, 2);
    }
};

QTEST_MAIN(TestBoxesInFront)
#include "tst_boxesinfront.moc"

// The notice pop-up on a fixed 1920x1080 offscreen screen, in virtual time:
// its colours and size, its place, the 5 s countdown that a replacing notice
// does not restart, the mouse holding it, a click closing it, and the focus it
// never takes. Each colour is saved as a PNG picture under the build folder.

#include "support/HoverEvents.h"
#include "support/FakeScheduler.h"

#include "ui/notices/NoticePopup.h"
#include "ui/notices/SecondStartNotice.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPropertyAnimation>
#include <QTest>

namespace {

const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

// The panel centred at the bottom of the screen, the main window up.
TNoticeAnchors PanelUp()
{
    TNoticeAnchors anchors;
    anchors.WorkArea = QGuiApplication::primaryScreen()->availableGeometry();
    anchors.Container = QRect(699, 961, 522, 118);
    anchors.MainWindowVisible = true;
    return anchors;
}
} // namespace

Q_DECLARE_METATYPE(TNoticeKind)

class TestNoticePopup : public QObject
{
    Q_OBJECT

    // Virtual time for every test; the pop-up's timer comes from it.
    std::unique_ptr<TFakeScheduler> FScheduler;
    std::unique_ptr<TScopedFakeScheduler> FInstalled;
    TNoticeAnchors FAnchors;
    std::unique_ptr<TNoticePopup> FStatus;

    void Show(TNoticeKind kind, const QString &text)
    {
        switch (kind) {
        case TNoticeKind::Info:
            FStatus->ShowInfo(text);
            break;
        case TNoticeKind::Notice:
            FStatus->ShowNotice(text);
            break;
        case TNoticeKind::Warning:
            FStatus->ShowWarning(text);
            break;
        case TNoticeKind::Error:
            FStatus->ShowError(text);
            break;
        }
    }

    // The pop-up stays up for milliseconds more, then fades out and is gone
    // once the fade ends.
    void VerifyHidesAfter(int milliseconds)
    {
        FScheduler->AdvanceBy(milliseconds - 1);
        QVERIFY(FStatus->IsOpen());
        FScheduler->AdvanceBy(1);
        QVERIFY(!FStatus->IsOpen());
        // The fade takes a fraction of a second, seconds on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(!FStatus->isVisible(), 30'000);
    }

private slots:
    void init()
    {
        FScheduler = std::make_unique<TFakeScheduler>();
        FInstalled = std::make_unique<TScopedFakeScheduler>(*FScheduler);
        FAnchors = PanelUp();
        FStatus = std::make_unique<TNoticePopup>([this] { return FAnchors; });
    }
    void cleanup()
    {
        FStatus.reset();
        FInstalled.reset();
        FScheduler.reset();
    }

    void kinds_data()
    {
        QTest::addColumn<TNoticeKind>("kind");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("info") << TNoticeKind::Info << QColor(0x0b, 0xb0, 0x0b) << "Chúc bạn học tốt!";
        QTest::newRow("notice") << TNoticeKind::Notice << QColor(0xb3, 0x12, 0xb3)
                                << "Học nhẹ nhàng - Đang chạy\n\rThời gian hiển thị: 3 giây\n\rTừ mới xuất hiện sau: 1 giây";
        QTest::newRow("warning") << TNoticeKind::Warning << QColor(0xfa, 0xa6, 0x1a)
                                 << "Không có từ đã phản xạ trước đó. Gõ Space để phản xạ tự động.";
        QTest::newRow("error") << TNoticeKind::Error << QColor(0xff, 0, 0) << "Bạn đã tắt âm thanh";
    }
    void kinds()
    {
        QFETCH(TNoticeKind, kind);
        QFETCH(QColor, color);
        QFETCH(QString, text);
        Show(kind, text);
        QVERIFY(FStatus->IsOpen());
        QCOMPARE(FStatus->Color(), color);
        const QLabel *label = FStatus->Label();
        QCOMPARE(label->text(), NoticeDisplayText(text));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        // Sized to the text, which it shows whole.
        QCOMPARE(FStatus->size(), label->size() + QSize(10, 5));
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->height() >= label->sizeHint().height());
        // Just above the panel, at its left.
        QCOMPARE(FStatus->pos(), QPoint(699, 961 - FStatus->height() - 5));

        QDir().mkpath(Pictures);
        QVERIFY(FStatus->grab().save(Pictures + QStringLiteral("notice-%1.png").arg(QTest::currentDataTag())));
    }

    // A second start: the notice in the middle of the screen, and the process
    // stays until it has shown its whole 5 s.
    void secondStartNotice_data()
    {
        QTest::addColumn<bool>("trayMode");
        QTest::newRow("panel mode") << false;
        QTest::newRow("tray mode") << true;
    }
    void secondStartNotice()
    {
        QFETCH(bool, trayMode);
        FAnchors = TNoticeAnchors();
        FAnchors.WorkArea = QGuiApplication::primaryScreen()->availableGeometry();
        FAnchors.TrayMode = trayMode;
        FAnchors.Centred = true;
        qint64 openUntil = -1;
        FStatus->HideTimer().OnHide = [this, &openUntil, hide = FStatus->HideTimer().OnHide] {
            openUntil = FScheduler->Now();
            hide();
        };
        const qint64 start = FScheduler->Now();
        ShowSecondStartNotice(*FStatus, SecondStartText(trayMode));
        QVERIFY(openUntil - start >= TNoticePopup::HideAfterMs);
        QVERIFY(FScheduler->Now() - start < 20'000);
        QVERIFY(!FStatus->IsOpen());
        QCOMPARE(FStatus->Label()->text(), NoticeDisplayText(SecondStartText(trayMode)));
        const QRect work = FAnchors.WorkArea;
        if (trayMode) {
            QCOMPARE(FStatus->geometry().bottomRight(), work.bottomRight());
        } else {
            QVERIFY(qAbs(FStatus->geometry().center().x() - work.center().x()) <= 1);
            QVERIFY(qAbs(FStatus->geometry().center().y() - work.center().y()) <= 1);
        }
        QCOMPARE(SecondStartText(false), QStringLiteral("Vorla đã chạy!"));
    }

    void multilineTextTakesItsLines()
    {
        FStatus->ShowInfo(QStringLiteral("Một dòng"));
        const int oneLine = FStatus->Label()->height();
        FStatus->ShowInfo(QStringLiteral("Dòng một\r\nDòng hai\n\rDòng ba"));
        QVERIFY(FStatus->Label()->height() >= 3 * oneLine - 2);
        QVERIFY(!FStatus->Label()->text().contains(u'\r'));
    }

    // Two notices 3 s apart: the second text shows, and the pop-up hides 5 s
    // after the first appeared.
    void replacingKeepsTheCountdown()
    {
        FStatus->ShowInfo(QStringLiteral("Chúc bạn học tốt!"));
        FScheduler->AdvanceBy(3000);
        // The user went to the tray meanwhile: the second one goes bottom right.
        FAnchors.TrayMode = true;
        FStatus->ShowWarning(QStringLiteral("Tạm ngưng để thu âm"));
        QCOMPARE(FStatus->Label()->text(), QStringLiteral("Tạm ngưng để thu âm"));
        QCOMPARE(FStatus->Color(), QColor(0xfa, 0xa6, 0x1a));
        const QRect work = FAnchors.WorkArea;
        QCOMPARE(FStatus->geometry().bottomRight(), work.bottomRight());
        VerifyHidesAfter(2000);
    }

    void mouseRestingHoldsIt()
    {
        FStatus->ShowNotice(QStringLiteral("Tip: Vorla sẽ lặp âm nếu bật Sound."));
        FScheduler->AdvanceBy(4000);
        SendEnter(*FStatus);
        FScheduler->AdvanceBy(30000);
        QVERIFY(FStatus->IsOpen());
        SendLeave(*FStatus);
        VerifyHidesAfter(5000);
    }

    void clickCloses_data()
    {
        QTest::addColumn<bool>("onLabel");
        QTest::newRow("on the pop-up") << false;
        QTest::newRow("on its label") << true;
    }
    void clickCloses()
    {
        QFETCH(bool, onLabel);
        FStatus->ShowError(QStringLiteral("Không tìm được thông tin của từ!"));
        QWidget *target = onLabel ? static_cast<QWidget *>(FStatus->Label()) : FStatus.get();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!FStatus->isVisible());
        QVERIFY(!FStatus->HideTimer().IsCounting());
        // The next notice shows again with a full countdown.
        FScheduler->AdvanceBy(2000);
        FStatus->ShowInfo(QStringLiteral("Play"));
        QVERIFY(FStatus->IsOpen());
        VerifyHidesAfter(5000);
    }

    // A notice that comes while the pop-up fades out shows it again for a full
    // period instead of vanishing with the fade.
    void noticeDuringTheFadeShowsAgain()
    {
        FStatus->ShowInfo(QStringLiteral("Lặp lại..."));
        FScheduler->AdvanceBy(5000);
        QVERIFY(!FStatus->IsOpen());
        FStatus->ShowNotice(QStringLiteral("Space"));
        QVERIFY(FStatus->IsOpen());
        // Once every fade has ended (the fade-out, were it still running, would
        // hide it at its end).
        QTRY_VERIFY_WITH_TIMEOUT(!FStatus->findChild<QPropertyAnimation *>(), 30'000);
        QVERIFY(FStatus->isVisible());
        VerifyHidesAfter(5000);
    }

    // The window manager is told not to activate it (the offscreen platform
    // activates every window it shows, so only the keyboard focus is checked
    // here: it never goes into the pop-up).
    void neverTakesTheFocus()
    {
        QVERIFY(FStatus->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(FStatus->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(FStatus->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QLineEdit editor;
        editor.show();
        editor.activateWindow();
        editor.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        FStatus->ShowWarning(QStringLiteral("Đây là từ cuối cùng của hôm nay. Bạn có thể gõ L để học lại"));
        QVERIFY(QTest::qWaitForWindowExposed(FStatus.get()));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus != FStatus.get() && !FStatus->isAncestorOf(focus));
        QCOMPARE(FStatus->focusPolicy(), Qt::NoFocus);
        QCOMPARE(FStatus->Label()->focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(TestNoticePopup)
#include "tst_noticepopup.moc"

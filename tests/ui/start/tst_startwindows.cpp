// The first run and the start screen in the assembled program, in virtual time
// on a fixed 1920x1080 offscreen screen: the splash fades in and out on its
// timeline and the start screen comes 5 s after it showed, never earlier; the
// first run's pause holds the step window's countdown until START, which
// places the panel, starts the loop and learning; the start screen over a
// running loop gives the loop's notice; the version link (against the test
// server) and the web-site link. The splash and the start screen are saved as
// PNG pictures under the build folder.

#include "support/HoverEvents.h"
#include "support/RecordingLauncher.h"
#include "support/StartedMainWindow.h"
#include "support/TestHttpServer.h"

#include "base/DateHelpers.h"
#include "platform/Desktop.h"
#include "screens/panel/PanelLayout.h"
#include "screens/start/StartScreen.h"

#include <QKeySequence>

namespace {

const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

} // namespace

class TestStartWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FRoot;
    std::unique_ptr<TScriptedMessageBoxes> FBoxes;
    std::unique_ptr<TStartedMainWindow> W;
    TRecordingLauncher FLauncher;
    std::unique_ptr<TScopedShellLauncher> FShell;

    TStartWindows &Windows() { return W->Program.StartWindows(); }
    QString LastNotice() { return W->Program.Notices().Label()->text(); }

    // Starts the program on a first run: the splash is up.
    void StartFirstRun()
    {
        PrepareProgramRoot(*FRoot, true);
        QVERIFY(!QFileInfo::exists(GetMainDbPath()));
        W = std::make_unique<TStartedMainWindow>(*FBoxes);
        QVERIFY(W->Program.Start());
        QVERIFY(W->Program.State().Session.FirstRun);
        W->Program.ShowMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&W->Form));
        W->Program.StartAudio();
        QVERIFY(Windows().Splash() && Windows().Splash()->isVisible());
    }

private slots:
    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        FBoxes = std::make_unique<TScriptedMessageBoxes>();
        FShell = std::make_unique<TScopedShellLauncher>(FLauncher);
        FLauncher.Urls.clear();
    }
    void cleanup()
    {
        W.reset();
        FShell.reset();
        FBoxes.reset();
        FRoot.reset();
    }

    void firstRunShowsSplashThenStartScreen()
    {
        StartFirstRun();
        if (QTest::currentTestFailed())
            return;
        TSplashWindow &splash = *Windows().Splash();
        QCOMPARE(splash.Greeting()->text(),
                 QStringLiteral("Xin chào, tôi là Vorla ^^\nTôi được tạo ra để giúp bạn học thú vị và hiệu quả! "));
        QCOMPARE(splash.size(), QSize(390, 105));
        const QRect work = GetWorkArea();
        QCOMPARE(splash.geometry().center(), work.center());
        QVERIFY(GetPaused());
        // Fading in over 1 s, whole until 2 s, fading out to 5 s.
        QCOMPARE(splash.windowOpacity(), 0.0);
        W->Scheduler.AdvanceBy(500);
        QVERIFY(splash.windowOpacity() > 0.3 && splash.windowOpacity() < 0.7);
        W->Scheduler.AdvanceBy(500);
        QCOMPARE(splash.windowOpacity(), 1.0);
        QVERIFY(QDir().mkpath(Pictures));
        QVERIFY(splash.grab().save(Pictures + QStringLiteral("splash.png")));
        W->Scheduler.AdvanceBy(2'500);
        QVERIFY(splash.windowOpacity() > 0.4 && splash.windowOpacity() < 0.6);
        QVERIFY(!Windows().StartScreen());
        W->Scheduler.AdvanceBy(1'499);
        QVERIFY(!Windows().StartScreen());
        QVERIFY(splash.isVisible());
        W->Scheduler.AdvanceBy(1);
        QVERIFY(Windows().StartScreen() && Windows().StartScreen()->isVisible());
        QVERIFY(!splash.isVisible());

        // The pause holds the step window's countdown: nothing starts by itself.
        W->Scheduler.AdvanceBy(30'000);
        QVERIFY(GetPaused());
        QVERIFY(W->Program.State().Session.FirstRun);
        QVERIFY(!W->Program.Loop().Timer().Enabled());
        QVERIFY(W->Program.StepForms().IsStepWindowVisible());
    }

    void startStartsLearning()
    {
        StartFirstRun();
        if (QTest::currentTestFailed())
            return;
        W->Scheduler.AdvanceBy(5'000);
        TStartWindow &start = *Windows().StartScreen();
        QCOMPARE(start.size(), QSize(756, 448));
        // Its bottom 30 pixels above the panel, centred across; the panel at the left meanwhile.
        const QRect work = GetWorkArea();
        QCOMPARE(start.pos(), StartScreenPlace(work, W->Form.height(), start.size()));
        QCOMPARE(start.geometry().bottom() + 1, work.bottom() + 1 - W->Form.height() - 30);
        QCOMPARE(W->Form.pos(), QPoint(0, work.bottom() + 1 - W->Form.height() - GetTaskbarHeight()));
        QCOMPARE(start.VersionLink()->text(), QStringLiteral("4.20170102"));
        QVERIFY(start.grab().save(Pictures + QStringLiteral("start_screen.png")));
        SendEnter(*start.StartPicture());
        QVERIFY(start.StartHoverPicture()->isVisible());
        QVERIFY(start.grab().save(Pictures + QStringLiteral("start_screen_hover.png")));
        SendLeave(*start.StartHoverPicture());
        QVERIFY(!start.StartHoverPicture()->isVisible());

        // A hand-edited place becomes "M"; START places the panel for it.
        SetControlPanelPosition(QStringLiteral("X"));
        QTest::mouseClick(start.StartPicture(), Qt::LeftButton);
        QVERIFY(!start.isVisible());
        QCOMPARE(GetControlPanelPosition(), QStringLiteral("M"));
        QCOMPARE(W->Form.pos(), ControlPanelPlace(QStringLiteral("M"), work, W->Form.size(), GetTaskbarHeight()));
        QVERIFY(!GetPaused());
        QVERIFY(!W->Program.State().Session.FirstRun);
        QVERIFY(W->Program.Loop().Timer().Enabled());
        QVERIFY(IsLearningStep());
        QVERIFY(!W->Program.StepForms().IsStepWindowVisible());
        // The loop runs: a word comes on the card.
        QVERIFY(W->Scheduler.RunUntil([this] { return W->Program.Card().IsVisible(); }, 60'000));
    }

    // Keys on the first run's start screen wait for START: none starts learning
    // behind it (S, L, R, Space, the arrows, F2, J, K, M, F, B, P, U).
    void keysWaitForStart()
    {
        StartFirstRun();
        if (QTest::currentTestFailed())
            return;
        W->Scheduler.AdvanceBy(5'000);
        TStartWindow &start = *Windows().StartScreen();
        QVERIFY(start.isVisible());
        const QString step = ReadSetting(QString::fromLatin1(SettingKey::Step), QStringLiteral("?"));
        const bool soundOn = GetSoundOn();
        for (const Qt::Key key : {Qt::Key_S, Qt::Key_L, Qt::Key_R, Qt::Key_Space, Qt::Key_Right, Qt::Key_Left,
                                  Qt::Key_F2, Qt::Key_J, Qt::Key_K, Qt::Key_M, Qt::Key_F, Qt::Key_B, Qt::Key_P,
                                  Qt::Key_U}) {
            QTest::keyClick(&start, key);
            W->RunKeyCommands();
            QVERIFY2(start.isVisible(), qPrintable(QKeySequence(key).toString()));
        }
        QCOMPARE(ReadSetting(QString::fromLatin1(SettingKey::Step), QStringLiteral("?")), step);
        QCOMPARE(GetSoundOn(), soundOn);
        QVERIFY(GetPaused());
        QVERIFY(!IsPlaying());
        QVERIFY(!W->Program.State().Session.UserStarted);
        QVERIFY(W->Program.StepForms().IsStepWindowVisible());
        QVERIFY(!W->Program.Loop().Timer().Enabled());
        QCOMPARE(LastNotice(), QStringLiteral("Click START! để học..."));

        QTest::mouseClick(start.StartPicture(), Qt::LeftButton);
        QVERIFY(!GetPaused());
        QVERIFY(W->Program.Loop().Timer().Enabled());
        QTest::keyClick(&W->Form, Qt::Key_S); // now the keys act
        W->RunKeyCommands();
        QCOMPARE(GetSoundOn(), !soundOn);
    }

    // About over a running loop: the loop holds and asks for START.
    void startScreenHoldsTheLoop()
    {
        PrepareProgramRoot(*FRoot);
        W = std::make_unique<TStartedMainWindow>(*FBoxes);
        QVERIFY(W->Start());
        QVERIFY(!Windows().Splash());
        W->Program.ShowStartScreen();
        TStartWindow &start = *Windows().StartScreen();
        QVERIFY(start.isVisible());
        QVERIFY(W->Program.LoopHolds().IsHeldBy(TLoopHold::StartWindow));
        QVERIFY(W->Scheduler.RunUntil([this] { return LastNotice() == u"Click START! để học..."; }, 10'000));
        QTest::mouseClick(&start, Qt::LeftButton, {}, QPoint(40, 300)); // the background is START too
        QVERIFY(!start.isVisible());
        QVERIFY(!W->Program.LoopHolds().IsHeldBy(TLoopHold::StartWindow));
        // The loop goes on without asking again.
        W->Program.Notices().ClosePopup();
        W->Scheduler.AdvanceBy(10'000);
        QVERIFY(!W->Program.Notices().IsOpen() || LastNotice() != u"Click START! để học...");
        QVERIFY(W->Program.Loop().Timer().Enabled());
    }

    void links()
    {
        TTestHttpServer::IgnoreProxies();
        TTestHttpServer server;
        QVERIFY(server.Port() != 0);
        // The server answers Base64 of its text.
        server.Answer(QStringLiteral("/addon/vorla.php"), {200, QByteArray("updated=1&").toBase64(), "text/plain", {}});
        PrepareProgramRoot(*FRoot);
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server.Address()));
        W = std::make_unique<TStartedMainWindow>(*FBoxes);
        QVERIFY(W->Start());
        SetLastVersionCheckedDate(QStringLiteral("2026-01-01"));
        W->Program.ShowStartScreen();
        TStartWindow &start = *Windows().StartScreen();
        const int before = server.RequestCount();

        // Grey, blue under the mouse, grey again.
        for (QLabel *link : {start.VersionLink(), start.WebsiteLink()}) {
            QCOMPARE(link->palette().color(QPalette::WindowText), QColor(128, 128, 128));
            SendEnter(*link);
            QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
            SendLeave(*link);
            QCOMPARE(link->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        }

        QTest::mouseClick(start.VersionLink(), Qt::LeftButton);
        QCOMPARE(LastNotice(), QStringLiteral("Vorla sẽ kiểm tra và cập nhật phiên bản mới nhất (nếu có)!"));
        QCOMPARE(GetLastVersionCheckedDate(), TodayStr());
        QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount() > before, 60'000); // a request thread, seconds on a loaded machine
        QVERIFY2(server.RequestLines().constLast().contains("task=check_version"), server.RequestLines().constLast());
        QVERIFY(start.isVisible()); // the links are no START

        QTest::mouseClick(start.WebsiteLink(), Qt::LeftButton);
        QCOMPARE(FLauncher.Urls, QList<QUrl>{QUrl(QStringLiteral("https://www.vorla.vn"))});
    }

    // A version check that gets no answer is told to the user.
    void versionLinkReportsAFailedCheck()
    {
        TTestHttpServer::IgnoreProxies();
        TTestHttpServer server;
        QVERIFY(server.Port() != 0);
        server.Answer(QStringLiteral("/addon/vorla.php"), TTestHttpServer::Status(500, "Internal Server Error"));
        PrepareProgramRoot(*FRoot);
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server.Address()));
        W = std::make_unique<TStartedMainWindow>(*FBoxes);
        QVERIFY(W->Start());
        W->Program.ShowStartScreen();
        TStartWindow &start = *Windows().StartScreen();
        QTest::mouseClick(start.VersionLink(), Qt::LeftButton);
        QCOMPARE(LastNotice(), QStringLiteral("Vorla sẽ kiểm tra và cập nhật phiên bản mới nhất (nếu có)!"));
        QTRY_COMPARE_WITH_TIMEOUT(LastNotice(), VersionCheckFailedText(), 10'000);
        QCOMPARE(VersionCheckFailedText(),
                 QStringLiteral("Vorla không kiểm tra được phiên bản mới nhất. Vui lòng kiểm tra kết nối mạng và thử lại sau!"));
        QVERIFY(W->Program.Notices().IsOpen());
        QVERIFY(start.isVisible());
    }
};

QTEST_MAIN(TestStartWindows)
#include "tst_startwindows.moc"

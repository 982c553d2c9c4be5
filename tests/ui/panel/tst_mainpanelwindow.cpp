// The main window on a fixed 1920x1080 offscreen screen: the panel at the
// bottom of the work area in its play, stop and held states and per activity,
// its counters, hover looks, colour, the double click that moves it, the list
// banner and the notices above it. The panel (with its see-through parts cut
// away) and a strip of the screen are saved as PNG pictures under the build
// folder for a look.

#include "support/DatabaseErrorKinds.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/StartedMainWindow.h"
#include "support/ThrowingExit.h"

#include "base/ExceptionHooks.h"
#include "screens/panel/PanelLayout.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/SqliteErrors.h"
#include "ui/notices/ListBanner.h"
#include "ui/notices/NoticePopup.h"
#include "ui/panel/MainPanelWindow.h"
#include "ui/exercises/CompletionWindow.h"
#include "ui/exercises/StepWindows.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

void Enter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &event);
}

void Leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// A window as the user sees it: the parts outside its mask are see-through.
QImage AsSeen(QWidget &window)
{
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (!window.mask().isEmpty()) {
        QPainter painter(&image);
        painter.setClipRegion(QRegion(image.rect()) - window.mask());
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(image.rect(), Qt::transparent);
    }
    return image;
}

} // namespace

class TestMainPanelWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FRoot;
    TScriptedMessageBoxes FBoxes;
    const QString FPictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

    using TStarted = TStartedMainWindow;

    void Save(QWidget &form, const QString &name)
    {
        QDir().mkpath(FPictures);
        QVERIFY(AsSeen(form).save(FPictures + name + QStringLiteral(".png")));
    }

    // The bottom of the screen with the program's windows on a grey desktop.
    void SaveScreen(TStarted &program, const QString &name)
    {
        TMainPanelWindow &form = program.Form;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QImage image(screen.size(), QImage::Format_ARGB32);
        image.fill(QColor(0x5a, 0x65, 0x70));
        QPainter painter(&image);
        for (QWidget *window : {&form.Backdrop(), static_cast<QWidget *>(&form),
                                static_cast<QWidget *>(&program.Program.Notices())})
            if (window->isVisible())
                painter.drawImage(window->pos(), AsSeen(*window));
        painter.end();
        QDir().mkpath(FPictures);
        QVERIFY(image.copy(0, screen.height() - 320, screen.width(), 320).save(FPictures + name + QStringLiteral(".png")));
    }

    // The bottom of the screen with every visible window of the program.
    void SaveAllWindows(const QString &name)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QImage image(screen.size(), QImage::Format_ARGB32);
        image.fill(QColor(0x5a, 0x65, 0x70));
        QPainter painter(&image);
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->width() > 1)
                painter.drawImage(window->pos(), AsSeen(*window));
        painter.end();
        QDir().mkpath(FPictures);
        QVERIFY(image.copy(0, screen.height() - 320, screen.width(), 320).save(FPictures + name + QStringLiteral(".png")));
    }

    static QString Background(const QWidget *control)
    {
        return control->styleSheet().section(u';', 0, 0);
    }
    static QString TextColor(const QWidget *control)
    {
        return control->styleSheet().section(u';', 1, 1);
    }

private slots:
    void initTestCase()
    {
        PrepareProgramRoot(FRoot);
    }

    void cleanup()
    {
        // The mouse away from the panel: resting on the step button it would
        // hold the next program's start countdown.
        QCursor::setPos(5, 5);
        // What a test changed of the panel's settings.
        ClearPractising();
        ClearTesting();
        WriteSetting(QString::fromLatin1(SettingKey::Color), QString());
        SetControlPanelPosition(QStringLiteral("M"));
    }

    void panelStates()
    {
        TLogCapture log;
        TStarted program(FBoxes);
        TMainPanelWindow &form = program.Form;
        QVERIFY(program.Program.Start());
        // The main window's, the card's, then the one for damaged files and failed writes.
        QCOMPARE(program.Hooks.Count(), 3);
        program.Program.ShowMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        program.Program.StartAudio();

        // No tray on this screen: the panel stays, centred at the bottom of the work area.
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(work, QRect(0, 0, 1920, 1080));
        QCOMPARE(form.geometry(), QRect(960 - form.width() / 2, 1080 - 1 - form.height(), form.width(), form.height()));
        auto *play = program.Control("PanelControl");
        auto *step = program.Control("PanelStep");
        QVERIFY(play && step);
        QCOMPARE(step->text(), QStringLiteral("L"));

        program.Scheduler.AdvanceBy(2'000); // the step window starts the loop; a card is up
        QVERIFY(program.Program.Loop().Timer().Enabled());
        QCOMPARE(Background(play), QStringLiteral("background:#00ff00"));
        Save(form, QStringLiteral("mainpanel-playing"));

        program.Program.Loop().PanelControlClick();
        QCOMPARE(Background(play), QStringLiteral("background:#ff0000"));
        QVERIFY(!program.Program.Loop().Timer().Enabled());
        Save(form, QStringLiteral("mainpanel-stopped"));

        program.Program.Loop().PanelControlClick();
        SetPaused();
        program.Scheduler.AdvanceBy(1'000);
        QCOMPARE(Background(play), QStringLiteral("background:#f3ca3d"));
        Save(form, QStringLiteral("mainpanel-held"));
        ClearPaused();

        // The step window's review step.
        program.Program.Loop().StartReviewMode();
        QCOMPARE(step->text(), QStringLiteral("R"));
        Save(form, QStringLiteral("mainpanel-reviewing"));

        program.Program.Life().QuitApplication();
        QVERIFY(!form.isVisible());
        QVERIFY(QFile::exists(GetSettingsBackupPath()));
        // Every control the layout named was there.
        QVERIFY2(!log.Has(QStringLiteral("the panel has no control")), qPrintable(log.Messages().join(u'\n')));
    }

    // Every control the panel's rules name is built.
    void rulesNameBuiltControls()
    {
        TStarted program(FBoxes);
        TPanelLooks named = FixedPanelLooks();
        for (TPanelActivity activity : {TPanelActivity::Learning, TPanelActivity::Reviewing,
                                        TPanelActivity::Practising, TPanelActivity::WordWall}) {
            TPanelState state;
            state.Activity = activity;
            named.Merge(ArrangedPanelLooks(state, {118, 32, {58, 58, 58, 58, 58}, QSize(58, 24)}));
            for (const QString &control : named.Controls()) {
                named.Merge(HoverLooks(control, true, activity));
                named.Merge(HoverLooks(control + QStringLiteral("Hover"), false, activity));
            }
        }
        named.Merge(SpeedBlockLooks(TSpeedInput(), QString()));
        named.Merge(DisplayBlockLooks(S("A"), S("EV"), S("0"), S("2")));
        named.Merge(SpeakerIconLooks(true));
        named.Merge(PhoneticLooks(true));
        for (const char *control : {"ImageHearing", "ImageSeeing", "ImageTesting", "PanelMinimize", "ImageRecord"})
            named.Merge(HoverLooks(S(control), true, TPanelActivity::Practising));
        for (const QString &control : named.Controls()) {
            // The start button belongs to the start screen, built with it.
            if (control == u"PanelStartVorla")
                continue;
            QVERIFY2(program.Form.findChild<QWidget *>(control), qPrintable(control));
        }
    }

    void panelPerActivity()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        QLabel *step = program.Control("PanelStep");
        QWidget *speed = program.Control("PanelSpeed");
        QWidget *wordMatch = program.Control("PanelWordMatch");
        QWidget *hearingFlag = program.Control("LabelAutoHearing");
        QVERIFY(step && speed && wordMatch && hearingFlag);

        // Learning: the blocks, the indicator, the random order; no exercise row.
        QVERIFY(program.Control("PanelMain")->isVisible());
        QVERIFY(speed->isVisible());
        QVERIFY(!wordMatch->isVisible());
        QVERIFY(program.Control("ImageRandom")->isVisible());
        QVERIFY(program.Control("ImageClose")->isVisible());
        QVERIFY(!program.Control("ImageExit")->isVisible());
        QCOMPARE(program.Control("ImageList")->toolTip(), S("Từ sẽ học hôm nay"));
        Save(form, QStringLiteral("mainpanel-learning"));

        // Practising, with hearing chained: the exercise row and the green step button.
        QVERIFY(SetAutoHearing());
        QVERIFY(SetPractising());
        program.Program.Loop().ArrangeMainPanel();
        QVERIFY(!program.Control("PanelMain")->isVisible());
        QVERIFY(!speed->isVisible());
        QVERIFY(step->isVisible());
        QCOMPARE(Background(step), S("background:#00ba26"));
        QCOMPARE(step->toolTip(), S("Luyện ghép từ đúng"));
        for (const QString &button : ExerciseRow())
            QVERIFY2(form.findChild<QWidget *>(button)->isVisible(), qPrintable(button));
        QCOMPARE(wordMatch->geometry().bottom(), form.height() - 1);
        QVERIFY(hearingFlag->isVisible());
        QCOMPARE(TextColor(hearingFlag), S("color:#00ff00"));
        QCOMPARE(hearingFlag->toolTip(), S("Tự động phản xạ Nghe: Bật"));
        // The flag recoloured on its own, then the same layout again, whose colours did not
        // change: the layout colours it as before.
        form.ShowAutoFlag(3, false);
        QCOMPARE(hearingFlag->styleSheet(), S("color: #e3dfdf;"));
        program.Program.Loop().ArrangeMainPanel();
        QCOMPARE(TextColor(hearingFlag), S("color:#00ff00"));
        QCOMPARE(program.Control("LabelAutoSeeing")->toolTip(), S("Tự động phản xạ Nhìn: Tắt"));
        QVERIFY(program.Control("ImageExit")->isVisible());
        QVERIFY(!program.Control("ImageClose")->isVisible());
        // Only the shown controls take the screen: the rest is see-through.
        QVERIFY(!form.mask().isEmpty());
        QVERIFY(form.mask().contains(wordMatch->geometry().center()));
        QVERIFY(!form.mask().contains(speed->geometry().center()));
        Save(form, QStringLiteral("mainpanel-practising"));

        // Hover while practising: the hearing button lights up under the mouse.
        QWidget *hearing = program.Control("PanelHearing");
        Enter(program.Control("ImageHearing"));
        QCOMPARE(Background(hearing), S("background:#fa8436"));
        Leave(program.Control("ImageHearing"));
        QCOMPARE(Background(hearing), S("background:#f46f17"));
        Enter(step);
        QCOMPARE(Background(step), S("background:#368aca"));
        Leave(step);
        QCOMPARE(Background(step), S("background:#00ba26"));
        QVERIFY(ClearAutoHearing());
        QVERIFY(ClearPractising());

        // Reviewing, back from the exercises: the blocks again, the step button blue.
        program.Program.Loop().StartReviewMode();
        QVERIFY(speed->isVisible());
        QVERIFY(!wordMatch->isVisible());
        QCOMPARE(step->text(), S("R"));
        QCOMPARE(Background(step), S("background:#368aca"));
        QVERIFY(!program.Control("ImageRandom")->isVisible());
        QVERIFY(program.Control("ImageLoveOff")->isVisible());
        QCOMPARE(program.Control("ImageList")->toolTip(), S("Từ hôm nay"));
        QVERIFY(form.mask().contains(speed->geometry().center()));
        program.Program.Life().QuitApplication();
    }

    // The exercise row's counter and clock stand clear of the step button; the
    // stop button ends the practice, and the clock goes with it (hidden and no
    // longer counting); the automatic test keeps the counter off the speed block.
    void exerciseLeftovers()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        QWidget *step = program.Control("PanelStep");
        QWidget *counter = program.Control("PanelTestWordNum");
        QWidget *clock = program.Control("PanelElapse");
        TExerciseControl &exercises = program.Program.Exercises();

        exercises.StartPractise();
        const int cards = int(program.Program.State().Session.PractiseIds.size());
        QVERIFY(cards > 0);
        program.Scheduler.AdvanceBy(1000 * (cards + 1) + 3000);
        QVERIFY(counter->isVisible());
        QVERIFY(clock->isVisible());
        QVERIFY(exercises.ElapseTimer().Enabled());
        for (QWidget *indicator : {counter, clock})
            QVERIFY2(!indicator->geometry().intersects(step->geometry()), qPrintable(indicator->objectName()));
        exercises.StopPractise(); // the cards away, for the picture
        exercises.ElapseTimer().SetEnabled(true);
        QVERIFY(SetPractising());
        Save(form, QStringLiteral("mainpanel-practising-clock"));

        QTest::mouseClick(program.Control("PanelExit"), Qt::LeftButton);
        QVERIFY(!GetPractising());
        QVERIFY(!clock->isVisible());
        QVERIFY(!exercises.ElapseTimer().Enabled());
        program.Scheduler.AdvanceBy(5000);
        QVERIFY(!clock->isVisible());
        QVERIFY(program.Control("PanelSpeed")->isVisible());
        QVERIFY(!program.Control("PanelExit")->isVisible());
        QCOMPARE(step->x(), 0);
        Save(form, QStringLiteral("mainpanel-after-stop"));

        // The automatic test of the learning step: no counter over the speed block.
        program.Program.State().LessonDatabase->Connect();
        program.Program.State().LessonDatabase->ExecuteBound(QStringLiteral("UPDATE wods SET EV = 1"), {});
        QVERIFY(exercises.StartAutoTest());
        QVERIFY(!counter->isVisible());
        Save(form, QStringLiteral("mainpanel-automatic-test"));
        exercises.StopTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.Program.Life().QuitApplication();
    }

    // The completion window's choices stand above the panel wherever the panel
    // is, and follow the window's final place (a window manager may move it
    // after the show).
    void completionAbovePanel()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        TStepWindowsUi &steps = program.Program.StepForms();
        steps.ShowLearnDone();
        steps.OfferLearnAgainOrMore();
        TCompletionWindow &done = program.Program.ExerciseWindows().LearnDone();
        QVERIFY(done.isVisible());
        const auto checkPlace = [&] {
            const QRect choice(done.Choices[0]->mapToGlobal(QPoint(0, 0)), done.Choices[0]->size());
            QCOMPARE(choice.left(), form.x());
            QCOMPARE(choice.bottom() + 1, form.y() - 25);
            QVERIFY(done.Choices[1]->isVisible());
        };
        checkPlace();
        SaveAllWindows(QStringLiteral("completion-learn-list-end"));
        done.move(done.x() + 37, done.y() + 11); // placed again by a window manager
        checkPlace();
        SetControlPanelPosition(QStringLiteral("L"));
        form.PlaceControlPanel();
        steps.ShowLearnDone();
        steps.OfferLearnAgainOrMore();
        checkPlace();
        const QRect message(done.PanelMessage->mapToGlobal(QPoint(0, 0)), done.PanelMessage->size());
        QVERIFY(!message.intersects(form.geometry()));
        SaveAllWindows(QStringLiteral("completion-panel-left"));
        // In the reviewing step it is a normal window after its show.
        steps.MakeCompletionNormal();
        QVERIFY(!done.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(done.isVisible());
        done.hide();
        program.Program.Life().QuitApplication();
    }

    void countersAndTotal()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        // The lesson's words were counted at the first layout.
        QVERIFY(GetTotalWords().toInt() > 0);
        QLabel *total = program.Control("LabelTotalWords");
        QCOMPARE(total->text(), GetTotalWords());
        QCOMPARE(total->toolTip(), S("Danh sách từ. Tổng số từ: ") + GetTotalWords());

        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Loved), S("7")));
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Learned), S("128")));
        form.UpdateCounters();
        QLabel *loved = program.Control("LabelLoved_Count");
        QLabel *learned = program.Control("LabelLearned_Count");
        QCOMPARE(loved->text(), S("7"));
        QCOMPARE(loved->toolTip(), S("Từ bạn thích: 7"));
        QCOMPARE(learned->text(), S("128"));
        QCOMPARE(learned->toolTip(), S("Từ bạn đã nhớ: 128"));
        // Centred in their blocks, the learned one at top 24, each shown whole.
        const QWidget *lovedBlock = program.Control("PanelLoved");
        const QWidget *statBlock = program.Control("PanelStat");
        QVERIFY(qAbs(loved->geometry().center().x() - lovedBlock->width() / 2) <= 1);
        QVERIFY(qAbs(loved->geometry().center().y() - lovedBlock->height() / 2) <= 1);
        QVERIFY(qAbs(learned->geometry().center().x() - statBlock->width() / 2) <= 1);
        QCOMPARE(learned->y(), 24);
        QVERIFY(learned->width() >= learned->sizeHint().width() - 2);

        // The all-remembered count starts again with every layout.
        program.Program.State().Session.CountAllRemembered();
        program.Program.Loop().StartReviewMode();
        QCOMPARE(program.Program.State().Session.AllRememberedCount(), quint8(0));
        Save(form, QStringLiteral("mainpanel-counters"));
        program.Program.Life().QuitApplication();
    }

    void imagesSwapUnderTheMouse()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        QLabel *close = program.Control("ImageClose");
        QLabel *closeHover = program.Control("ImageCloseHover");
        Enter(close);
        QVERIFY(closeHover->isVisible());
        QVERIFY(!close->isVisible());
        Leave(closeHover);
        QVERIFY(close->isVisible());
        QVERIFY(!closeHover->isVisible());
        // The real mouse: the hover image appears under it and stays while it rests there.
        QTest::mouseMove(close, QPoint(5, 5));
        QTRY_VERIFY(closeHover->isVisible());
        QVERIFY(!close->isVisible());
        QTest::mouseMove(program.Control("PanelStep"), QPoint(40, 20));
        QTRY_VERIFY(close->isVisible());
        QVERIFY(!closeHover->isVisible());
        QLabel *learned = program.Control("LabelLearned_Count");
        Enter(learned);
        QCOMPARE(TextColor(learned), S("color:#800000"));
        Leave(learned);
        QCOMPARE(TextColor(learned), S("color:#29b0ff"));
        program.Program.Life().QuitApplication();
    }

    void doubleClickMovesThePanel()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        QCOMPARE(form.pos(), QPoint(960 - form.width() / 2, 1080 - 1 - form.height()));
        QTest::mouseDClick(program.Control("PanelHead"), Qt::LeftButton);
        QCOMPARE(GetControlPanelPosition(), S("L"));
        QCOMPARE(form.pos(), QPoint(0, 1080 - form.height())); // no taskbar on this screen
        QTest::mouseDClick(program.Control("PanelConfig"), Qt::LeftButton);
        QCOMPARE(GetControlPanelPosition(), S("M"));
        QCOMPARE(form.pos(), QPoint(960 - form.width() / 2, 1080 - 1 - form.height()));
        program.Program.Life().QuitApplication();
    }

    void noticesAboveThePanel()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        program.Program.Notices().ShowNotice(S("Học nhẹ nhàng - Đang chạy\n\rThời gian hiển thị: 3 giây\n\rTừ mới xuất hiện sau: 1 giây"));
        QVERIFY(form.IsStatusOpen());
        const TNoticePopup &status = program.Program.Notices();
        QCOMPARE(status.pos(), QPoint(form.x(), form.y() - status.height() - 5));
        SaveScreen(program, QStringLiteral("mainpanel-screen-notice"));

        // The mouse on a speed number keeps the speed notice up.
        program.Scheduler.AdvanceBy(4'000);
        Enter(program.Control("LabelSpeedWord"));
        program.Scheduler.AdvanceBy(20'000);
        QVERIFY(program.Program.Notices().IsOpen());
        Leave(program.Control("LabelSpeedWord"));
        program.Scheduler.AdvanceBy(5'000);
        QVERIFY(!program.Program.Notices().IsOpen());
        program.Program.Life().QuitApplication();
    }

    void listBanner()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        QVERIFY(!form.ListBanner());
        form.ShowListCaption(S("Từ đã nhớ trong 7 ngày qua"));
        TListBanner *banner = form.ListBanner();
        QVERIFY(banner && banner->IsOpen());
        QCOMPARE(banner->Label()->text(), S("Từ đã nhớ trong 7 ngày qua"));
        QCOMPARE(banner->geometry(), QRect(QPoint(1, 1), banner->Label()->size() + QSize(5, 5)));
        QCOMPARE(banner->Color(), QColor(0x01, 0xb0, 0xf1));
        QVERIFY(banner->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QDir().mkpath(FPictures);
        QVERIFY(banner->grab().save(FPictures + QStringLiteral("mainpanel-listbanner.png")));
        // It hides itself after 8 s.
        program.Scheduler.AdvanceBy(7'999);
        QVERIFY(banner->IsOpen());
        program.Scheduler.AdvanceBy(1);
        QVERIFY(!banner->IsOpen());
        program.Program.Life().QuitApplication();
    }

    // With a colour, the learning step fills the screen behind the panel; the
    // reviewing step is see-through again.
    void practiseDealsMatchingCards()
    {
        TStarted started(FBoxes);
        QVERIFY(started.Start());
        TMainPanelWindow &form = started.Form;
        started.Program.Exercises().StartPractise();
        started.Scheduler.AdvanceBy(1000);
        const QList<TMatchCardWindow *> cards = started.Program.PractiseCards().Cards();
        QCOMPARE(cards.size(), 2);
        for (TMatchCardWindow *card : cards) {
            QVERIFY(card->isVisible());
            QCOMPARE(card->parentWidget(), &form); // over the main window, which owns it
        }
        QPointer<TMatchCardWindow> word = cards.at(0);
        word->DropAt(cards.at(1)->pos());
        QCOMPARE(started.Program.Exercises().MatchedPairs(), 1);
        QVERIFY(word->IsClosed());
        started.Program.Exercises().StopPractise();
        QVERIFY(started.Program.PractiseCards().Cards().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(word.isNull());
    }

    void windowColor()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        QVERIFY(!form.Backdrop().isVisible());
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Color), S("1d3557")));
        program.Program.Loop().ArrangeMainPanel();
        QCOMPARE(form.WindowColor(), S("1d3557"));
        QVERIFY(form.Backdrop().isVisible());
        QCOMPARE(form.Backdrop().geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        QCOMPARE(form.Backdrop().palette().color(QPalette::Window), QColor(0x1d, 0x35, 0x57));
        QVERIFY(form.Backdrop().windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(form.mask().isEmpty());
        SaveScreen(program, QStringLiteral("mainpanel-screen-colored"));

        program.Program.Loop().StartReviewMode();
        QCOMPARE(form.WindowColor(), QString());
        QVERIFY(!form.Backdrop().isVisible());
        QVERIFY(!form.mask().isEmpty());
        program.Program.Life().QuitApplication();
        QVERIFY(!form.Backdrop().isVisible());
    }

    // An error that escaped a handler meets the program's hooks, newest first: one of
    // the database layer is told (once) and the program goes on; any other error ends
    // it with status 1.
    void databaseErrorsNeverEndTheProgram_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("told"); // the start of the notice; empty: the program ends
        const QString save = S("Không thể lưu kết quả học: ");
        QTest::newRow("disk full") << "full" << save + S("ổ đĩa đã đầy");
        QTest::newRow("I/O error") << "ioerr" << save + S("lỗi ghi đĩa");
        QTest::newRow("read-only") << "readonly" << save + S("thư mục dữ liệu chỉ cho phép đọc");
        QTest::newRow("busy") << "busy" << save + S("file dữ liệu đang bận");
        QTest::newRow("locked") << "locked" << save + S("file dữ liệu đang bận");
        QTest::newRow("out of memory") << "nomem" << save + S("lỗi ghi đĩa");
        QTest::newRow("no such savepoint") << "savepoint" << save + S("lỗi ghi đĩa");
        QTest::newRow("damaged catalogue") << "corrupt" << S("File dữ liệu bị hỏng: vorla.dat");
        QTest::newRow("layer's state error") << "state" << save + S("lỗi ghi đĩa");
        QTest::newRow("file not opened") << "fopen" << save + S("lỗi ghi đĩa");
        QTest::newRow("stream error") << "stream" << save + S("lỗi ghi đĩa");
        QTest::newRow("not a database error") << "runtime" << QString();
    }
    void databaseErrorsNeverEndTheProgram()
    {
        QFETCH(QString, error);
        QFETCH(QString, told);
        TThrowingProcessExit exit;
        TScopedProcessExit exitScope(exit);
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        program.Program.Notices().ClosePopup();
        FBoxes.Shown.clear();
        const QString lesson = program.Program.State().LessonDatabase->DatabaseName();
        // The damaged file is the catalogue: the lesson goes on.
        const std::unique_ptr<std::exception> raised =
            DatabaseErrorOfKind(error, error == u"corrupt" ? GetMainDbPath() : lesson);

        const auto handle = [&](bool &handled) {
            int status = -1;
            try {
                handled = program.Hooks.Handle(*raised);
            } catch (const THaltedProcess &halted) {
                status = halted.Status;
            }
            return status;
        };
        bool handled = false;
        if (told.isEmpty()) {
            QCOMPARE(handle(handled), 1);
            return;
        }
        QCOMPARE(handle(handled), -1);
        QVERIFY(handled);
        QVERIFY(program.Program.Notices().IsOpen());
        QVERIFY2(program.Program.Notices().Label()->text().startsWith(told),
                 qPrintable(program.Program.Notices().Label()->text()));
        QVERIFY(FBoxes.Shown.isEmpty());
        QVERIFY(program.Program.Loop().Timer().Enabled()); // the program goes on
        // Told once: the same error again brings no new notice.
        program.Program.Notices().ClosePopup();
        handled = false;
        QCOMPARE(handle(handled), -1);
        QVERIFY(handled);
        QVERIFY(!program.Program.Notices().IsOpen());
    }
};

QTEST_MAIN(TestMainPanelWindow)
#include "tst_mainpanelwindow.moc"

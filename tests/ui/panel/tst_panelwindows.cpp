// The panel's speed block, its display window and auto-type window, and the
// control bar over the word card, in the started program on a fixed 1920x1080
// offscreen screen. Each state is saved as a PNG picture under the build folder.

#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/StartedMainWindow.h"

#include "base/ExceptionHooks.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "ui/card/ControlBarWindow.h"
#include "ui/card/WordCardWindow.h"
#include "ui/notices/NoticePopup.h"
#include "ui/panel/DisplayWindow.h"
#include "ui/panel/MainPanelWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

} // namespace

class TestPanelWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    TScriptedMessageBoxes FBoxes;
    const QString FPictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

    using TStarted = TStartedMainWindow;

    // The windows given, on a grey piece of the screen around them.
    void SaveScreen(const QList<QWidget *> &windows, const QString &name)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QImage image(screen.size(), QImage::Format_ARGB32);
        image.fill(QColor(0x5a, 0x65, 0x70));
        QPainter painter(&image);
        for (QWidget *window : windows)
            if (window && window->isVisible())
                painter.drawImage(window->pos(), window->grab().toImage());
        painter.end();
        QRect around;
        for (QWidget *window : windows)
            if (window && window->isVisible())
                around |= window->geometry();
        around = around.adjusted(-30, -30, 30, 30) & screen;
        QDir().mkpath(FPictures);
        QVERIFY(image.copy(around).save(FPictures + name + QStringLiteral(".png")));
    }
    void SaveWindow(QWidget *window, const QString &name)
    {
        QDir().mkpath(FPictures);
        QVERIFY(window->grab().save(FPictures + name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        PrepareProgramRoot(FRoot);
    }

    void cleanup() { QCursor::setPos(5, 5); }

    void speedBlockAnswersTheMouse()
    {
        TLogCapture log;
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        SetStep(QStringLiteral("1"));
        program.Program.Loop().UpdateSpeedLabels(false);
        QLabel *win = program.Control("LabelSpeedWin");
        QLabel *word = program.Control("LabelSpeedWord");
        QCOMPARE(win->text(), QStringLiteral("1"));
        SaveWindow(&form, QStringLiteral("speedblock-learning"));

        QTest::mousePress(win, Qt::RightButton, {}, QPoint(3, 3));
        QCOMPARE(GetLearnSpeedWin(), QStringLiteral("1"));
        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(GetLearnSpeedWin(), QStringLiteral("2"));
        QCOMPARE(win->text(), QStringLiteral("2"));
        QCOMPARE(program.Program.Loop().Timer().Interval(), 2000);
        QTest::mousePress(word, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(GetLearnSpeedWord(), QStringLiteral("4"));
        QVERIFY(program.Program.Notices().isVisible()); // the summary as a notice
        SaveScreen({&form, &program.Program.Notices()}, QStringLiteral("speedblock-learning-notice"));

        // The fast mode shows the divisor.
        QTest::mousePress(program.Control("ImageSpeedNormal"), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(ReadSetting(Key(SettingKey::SpeedLearn), {}), QStringLiteral("F"));
        QVERIFY(program.Control("LabelSpeedNum")->isVisibleTo(&form));
        QVERIFY(!win->isVisibleTo(&form));
        SaveWindow(&form, QStringLiteral("speedblock-learning-fast"));

        program.Program.Loop().StartReviewMode();
        QCOMPARE(win->text(), QStringLiteral("10"));
        SaveWindow(&form, QStringLiteral("speedblock-reviewing"));

        // The delay label in "EV" with a delay.
        WriteSetting(Key(SettingKey::Display), QStringLiteral("EV"));
        SetShowMeaningAfter(3);
        program.Program.PanelControls().UpdateDisplayModeIndicator();
        QLabel *delay = program.Control("LabelDelay");
        QVERIFY(delay->isVisibleTo(&form));
        QTest::mousePress(delay, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(GetShowMeaningAfter(), QStringLiteral("4"));
        QCOMPARE(delay->text(), QStringLiteral("4"));
        SaveWindow(&form, QStringLiteral("speedblock-reviewing-delay"));

        // Sound only while playing, with the sound off: the banner above the panel.
        WriteSetting(Key(SettingKey::Display), QStringLiteral("S"));
        WriteBoolSetting(Key(SettingKey::SoundOn), false);
        SetPlay();
        program.Program.PanelControls().UpdateDisplayModeIndicator();
        QVERIFY(form.SoundOnlyBanner() && form.SoundOnlyBanner()->isVisible());
        QCOMPARE(form.SoundOnlyBanner()->geometry().bottom(), form.y() - 6);
        SaveScreen({&form, form.SoundOnlyBanner(), &program.Program.Notices()}, QStringLiteral("speedblock-soundonly"));
        WriteSetting(Key(SettingKey::Display), QStringLiteral("A"));
        WriteBoolSetting(Key(SettingKey::SoundOn), true);
        program.Program.PanelControls().UpdateDisplayModeIndicator();
        QVERIFY(!form.SoundOnlyBanner()->isVisible());
        SetStep(QStringLiteral("1"));
    }

    void wordCounterOverTheExerciseButton_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("button");
        QTest::newRow("test") << 2 << "PanelTesting";
        QTest::newRow("hearing") << 3 << "PanelHearing";
        QTest::newRow("seeing") << 4 << "PanelSeeing";
        QTest::newRow("matching") << 1 << "PanelWordMatch";
    }
    void wordCounterOverTheExerciseButton()
    {
        QFETCH(int, type);
        QFETCH(QString, button);
        TLogCapture log;
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        QVERIFY(SetPractising());
        program.Program.Loop().ArrangeMainPanel();
        program.Program.ExerciseWindows().ShowWordCounter(3, 12, type);
        QLabel *counter = program.Control("PanelTestWordNum");
        const QWidget *own = form.findChild<QWidget *>(button);
        QVERIFY(counter->isVisible());
        QCOMPARE(counter->text(), QStringLiteral("3/12"));
        QCOMPARE(counter->x(), own->x());
        QCOMPARE(counter->y() + counter->height() + 8, form.height() - counter->height());
        QVERIFY(counter->y() + counter->height() <= own->y()); // above the button, not over it
        // The see-through panel lets the counter show.
        QVERIFY(form.mask().isEmpty() || (QRegion(counter->geometry()) - form.mask()).isEmpty());
        SaveWindow(&form, QStringLiteral("exercise-counter-") + QString::fromLatin1(QTest::currentDataTag()));
        // So does the clock beside it, once it runs.
        program.Program.ExerciseWindows().ShowClock(true, 7);
        QLabel *clock = program.Control("PanelElapse");
        QVERIFY(clock->isVisible());
        QVERIFY(form.mask().isEmpty() || (QRegion(clock->geometry()) - form.mask()).isEmpty());
        program.Program.ExerciseWindows().ShowClock(false, 7);
        program.Program.ExerciseWindows().HideWordCounter();
        QVERIFY(!counter->isVisible());
        ClearPractising();
    }

    void stepWindowHidesTheSoundOnlyBanner()
    {
        TLogCapture log;
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        form.ShowSoundOnlyBanner(true);
        QVERIFY(form.SoundOnlyBanner()->isVisible());
        program.Program.StepForms().ShowStepWindow();
        QVERIFY(program.Program.StepForms().IsStepWindowVisible());
        QVERIFY(!form.SoundOnlyBanner()->isVisible());
        // The word wall is closed: the window stands right above the panel.
        QCOMPARE(program.Program.StepForms().StepWindowGeometry().bottom() + 1, form.y());
        program.Program.StepForms().HideStepWindow();

        // The completion window's show and hide steps hide it too.
        form.ShowSoundOnlyBanner(true);
        program.Program.StepForms().ShowLearnDone();
        QVERIFY(!form.SoundOnlyBanner()->isVisible());
        form.ShowSoundOnlyBanner(true);
        program.Program.ExerciseWindows().LearnDoneForm()->hide();
        QVERIFY(!form.SoundOnlyBanner()->isVisible());
    }

    void completionChoiceOpensTheTrayMenu()
    {
        TLogCapture log;
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        program.Program.StepForms().ShowLearnDone();
        program.Program.StepForms().OfferLearnAgainOrMore();
        TCompletionWindow *done = program.Program.ExerciseWindows().LearnDoneForm();
        QVERIFY(done && done->isVisible());
        SetPlay();
        const bool cardUp = program.Program.Card().IsVisible();
        QMenu *shown = nullptr;
        bool playingUnderTheMenu = true;
        // The menu runs its own loop: it is looked at and closed from inside.
        QTimer::singleShot(0, &form, [&] {
            shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            playingUnderTheMenu = IsPlaying();
            if (shown)
                shown->close();
        });
        QTest::mouseClick(done->Choices[size_t(TCompletionChoice::ReLearn)], Qt::RightButton);
        QVERIFY(shown);
        QCOMPARE(shown->parent(), &form); // the tray menu
        QCOMPARE(playingUnderTheMenu, !cardUp); // paused while the card is up
        QVERIFY(IsPlaying());
        QVERIFY(done->isVisible()); // the right button chose nothing
        done->hide();
    }

    void displayAndAutoWindows()
    {
        TLogCapture log;
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TMainPanelWindow &form = program.Form;
        SetStep(QStringLiteral("1"));
        WriteSetting(Key(SettingKey::Display), QStringLiteral("A"));
        SetShowWordAfter(75); // left by hand in the file

        QTest::mousePress(program.Control("LabelDisplay"), Qt::LeftButton, {}, QPoint(3, 3));
        TDisplayWindow *display = form.DisplayWindow();
        QVERIFY(display && display->isVisible());
        QCOMPARE(display->geometry().bottom() + 1, form.y());
        QCOMPARE(display->x(), form.x() + 96);
        QCOMPARE(display->UpDownShowWordAfter->value(), 0);
        QCOMPARE(program.Program.Notices().Label()->text(),
                 QStringLiteral("Thời gian Từ xuất hiện sau khi hiển thị Nghĩa phải là số từ 0 đến 60!"));
        QCOMPARE(display->Captions.value(QStringLiteral("A"))->text(), QStringLiteral("Phản xạ logic"));
        QVERIFY(display->ImageConfigAuto->isVisible());
        SaveScreen({&form, display}, QStringLiteral("displaywindow-learning"));

        // The auto-type window beside it.
        QTest::mousePress(display->ImageConfigAuto, Qt::LeftButton, {}, QPoint(3, 3));
        TAutoChoiceWindow *automatic = display->AutoWindow();
        QVERIFY(automatic && automatic->isVisible());
        QCOMPARE(automatic->x(), display->x() + display->width());
        QCOMPARE(automatic->y(), display->y());
        // EV and VE on: VE cannot go.
        QTest::mousePress(automatic->Boxes.at(1), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(GetAutoVE());
        QVERIFY(automatic->Boxes.at(1)->isChecked());
        QTest::mousePress(automatic->Boxes.at(2), Qt::RightButton, {}, QPoint(3, 3));
        QVERIFY(GetAutoE());
        QVERIFY(automatic->Boxes.at(2)->isChecked());
        SaveScreen({&form, display, automatic, &program.Program.Notices()}, QStringLiteral("displaywindow-autotype"));

        // "S" without a sound store of the accent: refused.
        TLessonStore &sounds = *program.Program.State().SoundDatabase;
        const QString soundStore = sounds.DatabaseName();
        sounds.Disconnect();
        sounds.SetDatabaseName(FRoot.filePath(QStringLiteral("missing_uk.snd")));
        display->Radios.value(QStringLiteral("S"))->click();
        sounds.SetDatabaseName(soundStore);
        QCOMPARE(GetDisplay(), QStringLiteral("A"));
        QVERIFY(display->isVisible());
        QVERIFY(display->Radios.value(QStringLiteral("A"))->isChecked());

        // A choice closes both windows; the mode label shows only for "A".
        display->Radios.value(QStringLiteral("VE"))->click();
        QCOMPARE(GetDisplay(), QStringLiteral("VE"));
        QVERIFY(!display->isVisible());
        QVERIFY(!automatic->isVisible());
        QCOMPARE(program.Control("LabelDisplay")->text(), QStringLiteral("VE"));
        QVERIFY(!program.Control("LabelMode")->isVisibleTo(&form));
        SaveWindow(&form, QStringLiteral("displaywindow-chosen-ve"));

        // The reviewing step offers no settings image.
        program.Program.Loop().StartReviewMode();
        form.LabelDisplayClick();
        QVERIFY(display->isVisible());
        QCOMPARE(display->Captions.value(QStringLiteral("A"))->text(), QStringLiteral("Phản xạ ngẫu nhiên"));
        QVERIFY(!display->ImageConfigAuto->isVisible());
        QCOMPARE(display->Captions.value(QStringLiteral("VE"))->font().bold(), true);
        SaveScreen({&form, display}, QStringLiteral("displaywindow-reviewing"));
        form.LabelDisplayClick();
        QVERIFY(!display->isVisible());
        WriteSetting(Key(SettingKey::Display), QStringLiteral("A"));
        SetStep(QStringLiteral("1"));
    }

    void controlBarOverTheCard()
    {
        TLogCapture log;
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        TWordCardWindow &card = program.Program.Card();
        QVERIFY(card.IsVisible());
        TControlBarWindow &bar = program.Program.ControlBar();
        program.Program.State().Session.CurrentWord = card.Logic()->Word();

        ClearLocked();
        bar.ShowOver(card.geometry(), card.Color(), false);
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.x(), card.x());
        QVERIFY(bar.ImagePlay->isVisible());
        QVERIFY(bar.ImageLove_No->isVisible());
        QVERIFY(bar.ImageLockRemove->isVisible());
        QVERIFY(bar.ImageClose->isVisible());
        QCOMPARE(bar.ImagePlay->toolTip(), QStringLiteral("Nghe (P)"));
        SaveScreen({&card, &bar}, QStringLiteral("controlbar-plain"));

        // Over a narrow card the bar keeps its images apart (the anchor never
        // touches the close image), and the card is widened to the bar.
        const QRect wide = card.geometry();
        const int barWidth = bar.ShowOver(QRect(card.pos(), QSize(48, card.height())), card.Color(), false);
        QVERIFY(barWidth > 48);
        QCOMPARE(bar.width(), barWidth);
        QVERIFY(bar.ImageLockRemove->geometry().right() + 4 < bar.ImageClose->geometry().left());
        card.setGeometry(QRect(card.pos(), QSize(barWidth, card.height())));
        SaveScreen({&card, &bar}, QStringLiteral("controlbar-narrow-card"));
        card.setGeometry(wide);
        bar.ShowOver(card.geometry(), card.Color(), false);

        QTest::mousePress(bar.ImagePlay, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(bar.IsRepeating());
        QVERIFY(bar.ImageStop->isVisible());
        QTest::mousePress(bar.ImageLove_No, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(bar.ImageLove_Yes->isVisible());
        QTest::mousePress(bar.ImageLockRemove, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(bar.ImageLock->isVisible());
        QCOMPARE(ReadSetting(Key(SettingKey::LeftLearning), {}), QString::number(bar.x()));
        SaveScreen({&card, &bar}, QStringLiteral("controlbar-repeating-loved-anchored"));

        // A drag of the bar: the card follows, under the bar.
        QTest::mousePress(bar.PanelControl, Qt::LeftButton, {}, QPoint(70, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(70, 5), bar.mapToGlobal(QPointF(270, 105)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(bar.PanelControl, &move);
        QTest::mouseRelease(bar.PanelControl, Qt::LeftButton, {}, QPoint(70, 5));
        QCOMPARE(card.pos(), QPoint(bar.x(), bar.y() + bar.height() - 2));
        QCOMPARE(ReadSetting(Key(SettingKey::TopLearning), {}), QString::number(bar.y()));

        QTest::mousePress(bar.ImageStop, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!bar.IsRepeating());
        QVERIFY(bar.ImagePlay->isVisible());
        QTest::mousePress(bar.ImageClose, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!bar.isVisible());
        program.Scheduler.AdvanceBy(10); // the card's display ends at its next tick
        QVERIFY(!card.IsVisible());
        ClearLocked();
    }
};

QTEST_MAIN(TestPanelWindows)
#include "tst_panelwindows.moc"

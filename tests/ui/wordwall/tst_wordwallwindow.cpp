// The word wall's window in the started program on a fixed 1920x1080
// offscreen screen: its flags and mask, a page of the sample lesson in theme
// "S" and in a custom theme (every word inside the screen, none over
// another), the end of a pass, the control bar over a hovered word, a double
// click, the match view (which loads nothing), and the row over the main
// panel. Pictures of each under the build folder.

#include "support/StartedMainWindow.h"

#include "platform/Desktop.h"
#include "screens/wordwall/WordWallLayout.h"
#include "storage/WordListStore.h"
#include "ui/wordwall/MatchViewWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

struct TStarted : TStartedMainWindow
{
    using TStartedMainWindow::TStartedMainWindow;

    TWordWallWindow &Wall() { return Program.WordWall(); }
    TWordWall &Logic() { return Program.WordWall().Logic(); }
    // The ids on the wall as the read-all button hands them over.
    void OpenList(const QStringList &ids, int kind = 6)
    {
        Program.State().Session.CurrentListIds = ids;
        // Sounds play in real time: the wall would wait for them while virtual time runs.
        WriteBoolSetting(Key(SettingKey::SoundOn), false);
        Program.Loop().CloseControlBar(); // the card of the loop goes first
        Scheduler.AdvanceBy(50);
        Logic().Open(kind);
    }
    QStringList LessonIds()
    {
        TLessonStore &db = *Program.State().LessonDatabase;
        db.Connect();
        return TWordListStore(db).ListAllWords(false);
    }
    // The whole lesson in its order on the wall.
    void OpenLesson(int kind = 6) { OpenList(LessonIds(), kind); }
    QList<QLabel *> Words()
    {
        QList<QLabel *> words;
        for (const TWallWord &word : Logic().PageWords())
            if (QLabel *label = Wall().WordLabel(word.Serial))
                words << label;
        return words;
    }
};

} // namespace

class TestWordWallWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    TScriptedMessageBoxes FBoxes;
    const QString FPictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

    // The screen as the user sees it: each window drawn where it stands, a
    // masked one only inside its mask.
    void SaveScreen(const QList<QWidget *> &windows, const QString &name)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QImage image(screen.size(), QImage::Format_ARGB32);
        image.fill(QColor(0x5a, 0x65, 0x70));
        QPainter painter(&image);
        for (QWidget *window : windows) {
            if (!window || !window->isVisible())
                continue;
            painter.save();
            if (!window->mask().isEmpty())
                painter.setClipRegion(window->mask().translated(window->pos()));
            painter.drawImage(window->pos(), window->grab().toImage());
            painter.restore();
        }
        painter.end();
        QDir().mkpath(FPictures);
        QVERIFY(image.save(FPictures + name + QStringLiteral(".png")));
    }
    void SaveWall(TStarted &program, const QString &name, QList<QWidget *> more = {})
    {
        more.prepend(&program.Wall());
        more.prepend(&program.Form);
        more.append(&program.Program.Notices());
        SaveScreen(more, name);
    }

    // Every word inside the work area; none over another; the gap kept in a row.
    static void CheckPage(TStarted &program)
    {
        const QRect work = GetWorkArea();
        const QList<TWallWord> words = program.Logic().PageWords();
        QVERIFY(words.size() > 5);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QRect place = words.at(i).Place;
            QVERIFY2(work.contains(place), qPrintable(words.at(i).Text));
            QLabel *label = program.Wall().WordLabel(words.at(i).Serial);
            QVERIFY(label && label->isVisible());
            QCOMPARE(label->mapToGlobal(QPoint(0, 0)), place.topLeft());
            if (i > 0 && words.at(i - 1).Place.top() == place.top())
                QVERIFY(place.left() >= words.at(i - 1).Place.right() + 1 + 15);
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY(!words.at(j).Place.intersects(place));
        }
    }

private slots:
    void initTestCase() { PrepareProgramRoot(FRoot); }
    void cleanup()
    {
        QCursor::setPos(5, 5);
        WriteSetting(Key(SettingKey::Theme), QStringLiteral("S"));
        WriteSetting(Key(SettingKey::Color), QString());
    }

    void windowIsFramelessMaskedAndOnTopOnlyWithAColour()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        ClearRandomWordList();
        program.OpenLesson();
        TWordWallWindow &wall = program.Wall();
        QVERIFY(wall.isVisible());
        QCOMPARE(wall.windowTitle(), QStringLiteral("Đọc Tất"));
        QVERIFY(wall.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!wall.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(wall.geometry(), GetWorkArea());
        // Only the words and the panels take the mouse.
        QVERIFY(wall.mask().contains(program.Words().first()->geometry().center()));
        QVERIFY(!wall.mask().contains(QPoint(wall.width() - 3, wall.height() / 2)));
        QVERIFY(program.Program.LoopHolds().IsHeldBy(TLoopHold::WordWall));
        program.Logic().Close();
        QVERIFY(!wall.isVisible());
        QVERIFY(!program.Program.LoopHolds().IsHeldBy(TLoopHold::WordWall));

        WriteSetting(Key(SettingKey::Color), QStringLiteral("203040"));
        program.OpenLesson();
        QVERIFY(wall.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        program.Logic().Close();
    }

    void rowStandsOverTheMainPanel()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        ClearRandomWordList();
        program.OpenLesson();
        const QRect container = program.Form.geometry();
        QWidget *strip = program.Wall().Control(QString::fromLatin1(WallControlStrip));
        QCOMPARE(strip->mapToGlobal(QPoint(0, 0)), QPoint(container.x(), container.bottom() + 1 - strip->height()));
        QVERIFY(strip->isVisible());
        // The main panel's own blocks went with PanelMain.
        QVERIFY(!program.Control("PanelSpeed")->isVisibleTo(&program.Form));
        QVERIFY(!program.Control("PanelRecord")->isVisibleTo(&program.Form));
        // The wall's speed panel shows the wall's interval (3 s by default).
        QCOMPARE(static_cast<QLabel *>(program.Wall().Control(QStringLiteral("LabelSpeedWinWL")))->text(),
                 QStringLiteral("3"));
        QCOMPARE(GetCurrentSpeedWin(), 3000);
        QCOMPARE(program.Logic().TimerWord().Interval(), 3000);
        // A click on the interval raises it: the wall's key, the wall's timer.
        QTest::mousePress(program.Wall().Control(QStringLiteral("LabelSpeedWinWL")), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(ReadSetting(Key(SettingKey::WordListingSpeedWin), {}), QStringLiteral("4"));
        QCOMPARE(program.Logic().TimerWord().Interval(), 4000);
        WriteSetting(Key(SettingKey::WordListingSpeedWin), QStringLiteral("3"));
        program.Logic().Close();
        QVERIFY(program.Control("PanelSpeed")->isVisibleTo(&program.Form));
    }

    void pagesInThemeSAndACustomTheme()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        ClearRandomWordList();
        // The second word learned, the third loved, the fourth both.
        const QStringList ids = program.LessonIds();
        TLessonStore &db = *program.Program.State().LessonDatabase;
        const auto mark = [&](const QString &id, const char *column) {
            db.ExecuteBound(QStringLiteral("UPDATE nodes SET %1 = '2026-12-01 10:00:00' WHERE id = ?")
                                .arg(QString::fromLatin1(column)),
                            {id.toInt()});
        };
        mark(ids.at(1), "learned_on");
        mark(ids.at(2), "loved_on");
        mark(ids.at(3), "learned_on");
        mark(ids.at(3), "loved_on");
        program.OpenLesson(0);
        QVERIFY(program.Scheduler.RunUntil([&] { return program.Logic().HoldPending(); }, 3'600'000));
        const QList<QLabel *> colored = program.Words();
        QCOMPARE(colored.at(1)->palette().color(QPalette::Window).name(), QStringLiteral("#e7e7e7"));
        QCOMPARE(colored.at(2)->palette().color(QPalette::Window).name(), QStringLiteral("#3f4f73"));
        QCOMPARE(colored.at(3)->palette().color(QPalette::WindowText).name(), QStringLiteral("#ffff00"));
        CheckPage(program);
        QVERIFY(program.Wall().Control(QStringLiteral("PanelHideLearned"))->isVisible());
        SaveWall(program, QStringLiteral("wordwall-page-theme-s"));

        WriteSetting(Key(SettingKey::Theme), QStringLiteral("C"));
        WriteSetting(Key(SettingKey::WordColorBg), QStringLiteral("2d6a4f"));
        WriteSetting(Key(SettingKey::WordColorText), QStringLiteral("ffffff"));
        WriteSetting(Key(SettingKey::LearnedColorBg), QStringLiteral("d8f3dc"));
        WriteSetting(Key(SettingKey::LearnedColorText), QStringLiteral("1b4332"));
        WriteSetting(Key(SettingKey::LovedColorBg), QStringLiteral("9d0208"));
        WriteSetting(Key(SettingKey::LovedColorText), QStringLiteral("ffba08"));
        QTest::keyClick(&program.Wall(), Qt::Key_F5);
        program.RunKeyCommands();
        QVERIFY(program.Logic().PageWords().isEmpty());
        QVERIFY(program.Scheduler.RunUntil([&] { return program.Logic().HoldPending(); }, 3'600'000));
        CheckPage(program);
        QCOMPARE(program.Words().first()->palette().color(QPalette::Window).name(), QStringLiteral("#2d6a4f"));
        SaveWall(program, QStringLiteral("wordwall-page-custom-theme"));
        program.Logic().Close();
        db.Connect();
        db.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = NULL, loved_on = NULL WHERE id IN (?, ?, ?)"),
                        {ids.at(1).toInt(), ids.at(2).toInt(), ids.at(3).toInt()});
    }

    void endOfAPass()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        ClearRandomWordList();
        ClearWordlistRepeat();
        program.OpenList(program.LessonIds().mid(0, 6));
        QVERIFY(program.Scheduler.RunUntil([&] { return program.Logic().ListShownToEnd(); }, 60'000));
        QVERIFY(program.Wall().Control(QStringLiteral("LabelPlay"))->isVisible());
        QVERIFY(!program.Wall().Control(QStringLiteral("LabelStop"))->isVisible());
        QCOMPARE(program.Wall().Control(QString::fromLatin1(WallControlStrip))->toolTip(),
                 QStringLiteral("Phản xạ lại (F5)"));
        QCOMPARE(static_cast<QLabel *>(program.Wall().Control(QStringLiteral("LabelWordListNum")))->text(),
                 QStringLiteral("6"));
        SaveWall(program, QStringLiteral("wordwall-end-of-pass"));
        QTest::mousePress(program.Wall().Control(QStringLiteral("LabelPlay")), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(program.Logic().Playing());
        program.Logic().Close();
        SetWordlistRepeat();
    }

    void barOverAHoveredWordAndADoubleClick()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        ClearRandomWordList();
        program.OpenLesson();
        program.Scheduler.AdvanceBy(3000 * 5);
        const QList<TWallWord> words = program.Logic().PageWords();
        QVERIFY(words.size() >= 5);
        const TWallWord word = words.at(2);
        QCursor::setPos(word.Place.center());
        program.Logic().WordMouseEnter(word.Serial);
        TControlBarWindow &bar = program.Program.ControlBar();
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.geometry(), WallBarPlace(word.Place, bar.height()));
        QVERIFY(!bar.ImageClose->isVisible());
        QVERIFY(!bar.ImageLock->isVisible());
        QVERIFY(!bar.ImageLockRemove->isVisible());
        QCOMPARE(bar.ImagePlay->toolTip(), QStringLiteral("Nghe"));
        QCOMPARE(program.Program.State().Session.CurrentWord.id, word.Id);
        SaveWall(program, QStringLiteral("wordwall-controlbar-over-word"), {&bar});

        // Love through the bar: the word takes the loved colours.
        QTest::mousePress(bar.ImageLove_No, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(program.Wall().WordLabel(word.Serial)->palette().color(QPalette::Window).name(),
                 QStringLiteral("#3f4f73"));
        program.Logic().WordMouseLeave();
        program.Scheduler.AdvanceBy(200);
        QVERIFY(!bar.isVisible());

        // A double click marks it learned (loved as it is) and takes it off the wall.
        QLabel *label = program.Wall().WordLabel(word.Serial);
        QTest::mouseDClick(label, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(!label->isVisible());
        TLessonStore &db = *program.Program.State().LessonDatabase;
        db.Connect();
        QVERIFY(!db.QueryValue(QStringLiteral("SELECT learned_on FROM nodes WHERE id = ?"), {word.Id}).isEmpty());
        program.Logic().Close();
    }

    // The word table's "Đọc Tất" hands its list to the wall unchanged (no
    // consolidation: nothing is loaded again).
    void readAllShowsTheListOnTheWall()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        ClearRandomWordList();
        WriteBoolSetting(Key(SettingKey::SoundOn), false);
        const QStringList ids = program.LessonIds().mid(3, 4);
        program.Program.State().Session.CurrentListIds = ids;
        program.Program.WordLists().OpenConsolidationList(6);
        QVERIFY(program.Wall().isVisible());
        QCOMPARE(program.Logic().ListKind(), 6);
        QCOMPARE(program.Program.State().Session.CurrentListIds, ids);
        program.Scheduler.AdvanceBy(3000);
        QCOMPARE(program.Logic().PageWords().size(), 2);
        program.Program.WordLists().CloseWordList();
        QVERIFY(!program.Wall().isVisible());
    }

    // A consolidation day loads the words learned this week onto the wall; those
    // lists cannot hide learned words.
    void consolidationListOnTheWall()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        ClearRandomWordList();
        WriteBoolSetting(Key(SettingKey::SoundOn), false);
        const QStringList ids = program.LessonIds();
        TLessonStore &db = *program.Program.State().LessonDatabase;
        db.Connect();
        db.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = datetime('now') WHERE id IN (?, ?)"),
                        {ids.at(0).toInt(), ids.at(1).toInt()});
        program.Program.State().Consolidating = true;
        program.Program.WordLists().OpenConsolidationList(12);
        program.Program.State().Consolidating = false;
        QVERIFY(program.Logic().IsOpen());
        QCOMPARE(program.Logic().ListKind(), 12);
        QVERIFY(program.Program.State().Session.CurrentListIds.contains(ids.at(0)));
        QVERIFY(!program.Wall().Control(QString::fromLatin1(WallHideLearnedPanel))->isVisible());
        QVERIFY(program.Program.LoopHolds().IsHeldBy(TLoopHold::WordWall));
        // The main close closes the wall only.
        program.Program.Life().ImageCloseHoverClick();
        QVERIFY(!program.Logic().IsOpen());
        QVERIFY(program.Form.isVisible());
        db.Connect();
        db.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = NULL WHERE id IN (?, ?)"),
                        {ids.at(0).toInt(), ids.at(1).toInt()});
    }

    void matchViewShowsTheReportAndLoadsNothing()
    {
        TStarted program(FBoxes);
        QVERIFY(program.Start());
        ClearRandomWordList();
        program.Logic().SetMatch(67, QStringLiteral(" I <b style=\"color: red;\">like</b>  the \n"
                                                    "<b style=\"color: red;\">apple</b>  <img src=\"http://example.com/x.png\"> "));
        program.OpenLesson();
        QWidget *panel = program.Wall().Control(QString::fromLatin1(WallMatchPanel));
        QVERIFY(panel->isVisible());
        QCOMPARE(static_cast<QLabel *>(program.Wall().Control(QStringLiteral("LabelWordListPercentMatch")))->text(),
                 QStringLiteral("67"));
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(3, 3));
        TMatchViewWindow *view = program.Wall().MatchView();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->windowTitle(), QStringLiteral("67% (Số liệu chỉ mang tính chất tham khảo)"));
        QCOMPARE(view->size(), QSize(421, 314));
        QCOMPARE(view->frameGeometry().bottom() + 1 + 10, panel->mapToGlobal(QPoint(0, 0)).y());
        QVERIFY(view->Browser().toPlainText().contains(QStringLiteral("apple")));
        QVERIFY(!view->Browser().openLinks());
        QVERIFY(view->Browser().RefusedResources() > 0);
        SaveWall(program, QStringLiteral("wordwall-matchview"), {view});
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!view->isVisible());
        program.Logic().Close();

        // Without a report: the heading "Không có dữ liệu".
        program.OpenLesson();
        QVERIFY(!panel->isVisible());
        program.Wall().ToggleMatchView();
        QCOMPARE(view->Browser().toPlainText().trimmed(), QStringLiteral("Không có dữ liệu"));
        program.Logic().Close();
        QVERIFY(!view->isVisible());
    }
};

QTEST_MAIN(TestWordWallWindow)
#include "tst_wordwallwindow.moc"

// The hot keys and the tray menu in the started program: keys sent the way
// real input reaches the program's windows, the menu's tree and what its items
// open, and a picture of the menu.

#include "support/RecordingLauncher.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/StartedMainWindow.h"

#include "storage/Settings.h"
#include "storage/WordListStore.h"
#include "ui/hotkeys/HotKeyFilter.h"
#include "ui/exercises/QuizWindow.h"
#include "ui/preferences/PreferencesWindow.h"
#include "ui/statistics/StatisticsWindow.h"
#include "ui/wordeditor/WordEditorWindow.h"
#include "ui/wordtable/WordTableWindow.h"
#include "ui/wordwall/WordWallWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

// The menu's tree: one line per item, "name caption" indented by its depth,
// separators as "name -".
void Walk(const QMenu &menu, int depth, QStringList &lines)
{
    for (const QAction *action : menu.actions()) {
        const QString indent(depth * 2, u' ');
        lines << indent + action->objectName() + u' ' + (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (const QMenu *sub = action->menu())
            Walk(*sub, depth + 1, lines);
    }
}

} // namespace

class TstHotKeyWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    TScriptedMessageBoxes FBoxes;

private slots:
    void initTestCase() { PrepareProgramRoot(FRoot); }

    // One press passes the filter once for each receiver (the window, the
    // focused control, its parents): S switches the sound once. A repeat of S
    // does nothing more.
    void onePressActsOnce()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        const bool soundOn = GetSoundOn();

        QWidget parent;
        auto *box = new QCheckBox(QStringLiteral("Không liên quan"), &parent); // owned by parent
        (new QVBoxLayout(&parent))->addWidget(box);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QTest::keyClick(box, Qt::Key_S); // the box leaves S to its parent
        program.RunKeyCommands();
        QCOMPARE(GetSoundOn(), !soundOn);

        // Through the window, as the system delivers it.
        parent.activateWindow();
        box->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&parent));
        QTest::keyClick(parent.windowHandle(), Qt::Key_S);
        program.RunKeyCommands();
        QCOMPARE(GetSoundOn(), soundOn);

        // A line edit of another window takes the letter, and S acts once.
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClick(&edit, Qt::Key_S);
        program.RunKeyCommands();
        QCOMPARE(edit.text(), QStringLiteral("s"));
        QCOMPARE(GetSoundOn(), !soundOn);

        // Held down: the first press acts, its repeats do not.
        QTest::keyPress(&edit, Qt::Key_S);
        for (int i = 0; i < 5; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"), true);
            QCoreApplication::sendEvent(&edit, &repeat);
        }
        QTest::keyRelease(&edit, Qt::Key_S);
        program.RunKeyCommands();
        QCOMPARE(GetSoundOn(), soundOn);
    }

    // A held arrow steps on with each repeat, once per repeat however many
    // receivers the repeat passes; a letter's repeats do nothing.
    void repeatsOfTheArrows()
    {
        int next = 0;
        int learn = 0;
        THotKeyFilter filter(
            [] {
                TKeyWindowState windows;
                windows.CardVisible = true;
                return windows;
            },
            [&](const TKeyAction &action) {
                next += action.Command == TKeyCommand::NextWord;
                learn += action.Command == TKeyCommand::StartLearning;
            });
        qApp->installEventFilter(&filter);
        QWidget parent;
        auto *box = new QWidget(&parent); // owned by parent; leaves every key to its parent
        parent.show();
        QTest::keyPress(box, Qt::Key_Right);
        for (int i = 1; i <= 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
            repeat.setTimestamp(ulong(100 * i));
            QCoreApplication::sendEvent(box, &repeat);
        }
        QTest::keyRelease(box, Qt::Key_Right);
        QTest::keyPress(box, Qt::Key_L);
        for (int i = 1; i <= 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, QStringLiteral("l"), true);
            repeat.setTimestamp(ulong(500 + 100 * i));
            QCoreApplication::sendEvent(box, &repeat);
        }
        QTest::keyRelease(box, Qt::Key_L);
        QCoreApplication::sendPostedEvents(&filter, QEvent::MetaCall);
        QCOMPARE(next, 4);
        QCOMPARE(learn, 1);
    }

    // A key typed into a modal box or an open menu is the box's: nothing runs.
    // The program's keys come back when they close.
    void boxesAndMenusKeepTheirKeys()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        const bool soundOn = GetSoundOn();

        QDialog dialog;
        auto *name = new QLineEdit(&dialog); // owned by the dialog
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        QTest::keyClick(name, Qt::Key_S);
        QTest::keyClick(name, Qt::Key_L);
        program.RunKeyCommands();
        QCOMPARE(name->text(), QStringLiteral("sl"));
        QCOMPARE(GetSoundOn(), soundOn);
        dialog.hide();

        QMenu menu;
        menu.addAction(QStringLiteral("Mục"));
        menu.popup(QPoint(400, 400));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(QApplication::activePopupWidget(), &menu);
        QTest::keyClick(&menu, Qt::Key_S);
        program.RunKeyCommands();
        QCOMPARE(GetSoundOn(), soundOn);
        menu.close();

        QTest::keyClick(&program.Form, Qt::Key_S);
        program.RunKeyCommands();
        QCOMPARE(GetSoundOn(), !soundOn);
    }

    // Esc typed into the hearing practice stops it, and the entry it would
    // have ended is not stored. Esc with nothing up leaves the program running.
    void escapeStopsThePractice()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        program.Program.Exercises().StartHearingPractise();
        TQuizWindow *quiz = program.Program.ExerciseWindows().QuizWindow();
        QVERIFY(quiz && GetPractising());
        const auto heard = [&program] {
            return program.Program.State().LessonDatabase->QueryValue(
                QStringLiteral("SELECT count(*) || '/' || total(heard_ok) || '/' || max(ifnull(heard_on, '')) FROM nodes "
                               "WHERE ifnull(heard_on, '') <> ''"));
        };
        const QString before = heard();
        const QString title = quiz->Quiz().Word().title;
        while (quiz->Quiz().EntriesLeft() > 1) {
            QTest::keyClicks(quiz->InputType, title);
            QTest::keyClick(quiz->InputType, Qt::Key_Return);
        }
        QCOMPARE(heard(), before);
        // Letters typed into the practice start nothing (the ready step refuses).
        QTest::keyClicks(quiz->InputType, title.left(1) + QStringLiteral("lkj"));
        QTest::keyClick(quiz->InputType, Qt::Key_Backspace);
        QTest::keyClick(quiz->InputType, Qt::Key_Backspace);
        QTest::keyClick(quiz->InputType, Qt::Key_Backspace);
        QTest::keyClick(quiz->InputType, Qt::Key_Backspace);
        QTest::keyClicks(quiz->InputType, title);
        program.RunKeyCommands();
        QVERIFY(GetPractising());
        QCOMPARE(quiz->InputType->text(), title);

        QTest::keyClick(quiz->InputType, Qt::Key_Escape);
        program.RunKeyCommands();
        QVERIFY(!GetPractising());
        QVERIFY(!program.Program.ExerciseWindows().QuizWindow());
        QCOMPARE(heard(), before);

        program.Program.Loop().CloseControlBar();
        QTest::keyClick(&program.Form, Qt::Key_Escape);
        program.RunKeyCommands();
        QVERIFY(program.Form.isVisible());
    }

    // The program lost the keyboard while Esc was down: its release never
    // came, and the next key is not taken for Esc.
    void focusLossForgetsHeldKeys()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        const bool soundOn = GetSoundOn();
        QTest::keyPress(&program.Form, Qt::Key_Escape);
        program.RunKeyCommands();
        QVERIFY(program.Program.Keys().Filter().HeldKeys().contains(Qt::Key_Escape));
        QApplicationStateChangeEvent away(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(qApp, &away);
        QVERIFY(program.Program.Keys().Filter().HeldKeys().isEmpty());
        QTest::keyClick(&program.Form, Qt::Key_S);
        program.RunKeyCommands();
        QCOMPARE(GetSoundOn(), !soundOn);
    }

    // On the word wall, E opens the editor and Esc closes it on its press: the
    // release of E went to the wall while the editor blocked it (dropped) and
    // the release of Esc never comes. Neither key is held afterwards: B then
    // toggles the word's loved mark (not Esc's steps, which would close the
    // wall, nor E's editor), and E opens the editor again. Keys are sent
    // through the windows, as the system delivers them.
    void keysAfterTheEditorClosedOnItsPress()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        WriteBoolSetting(QString::fromLatin1(SettingKey::SoundOn), false);
        ClearRandomWordList();
        program.Program.Loop().CloseControlBar();
        program.Scheduler.AdvanceBy(50);
        TLessonStore &db = *program.Program.State().LessonDatabase;
        db.Connect();
        program.Program.State().Session.CurrentListIds = TWordListStore(db).ListAllWords(false);
        program.Program.WordWall().Logic().Open(6);
        program.Scheduler.AdvanceBy(3000);
        TWordWallWindow &wall = program.Program.WordWall();
        QVERIFY(wall.isVisible());
        QWindow *wallWindow = wall.windowHandle();
        wall.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(wallWindow));
        const qint32 word = program.Program.State().Session.CurrentWord.id;
        QVERIFY(word > 0);
        const auto loved = [&db, word] {
            db.Connect();
            return !db.QueryValue(QStringLiteral("SELECT loved_on FROM nodes WHERE id = ?"), {word}).isEmpty();
        };
        TWordEditorWindow &editor = program.Program.WordEditor();

        QTest::keyPress(wallWindow, Qt::Key_E);
        program.RunKeyCommands();
        QVERIFY(editor.isVisible());
        QTest::keyRelease(wallWindow, Qt::Key_E); // the wall is blocked: the release is dropped
        QTest::keyPress(editor.windowHandle(), Qt::Key_Escape);
        program.RunKeyCommands();
        QVERIFY(!editor.isVisible());
        QVERIFY(program.Program.Keys().Filter().HeldKeys().isEmpty());

        const bool lovedBefore = loved();
        QTest::keyClick(wallWindow, Qt::Key_B);
        program.RunKeyCommands();
        QVERIFY(wall.isVisible());
        QVERIFY(!editor.isVisible());
        QCOMPARE(loved(), !lovedBefore);

        QTest::keyClick(wallWindow, Qt::Key_E);
        program.RunKeyCommands();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.EditWord->text(), program.Program.State().Session.CurrentWord.title);
        QTest::keyClick(editor.windowHandle(), Qt::Key_Escape);
        QVERIFY(!editor.isVisible());
        QVERIFY(wall.isVisible());

        // Ctrl+V then lists the words of the clipboard's text (a stale Esc would
        // have run Esc's steps instead): six words of the lesson.
        QGuiApplication::clipboard()->setText(QStringLiteral("My friend has a big house and a good car in the city."));
        QTest::keyClick(wallWindow, Qt::Key_V, Qt::ControlModifier);
        program.RunKeyCommands();
        QVERIFY(!wall.isVisible());
        QVERIFY(program.Program.WordTableWindow().isVisible());
        QCOMPARE(program.Program.State().Session.CurrentListIds.size(), 6);
        program.Program.WordTableWindow().close();
    }

    // The word table takes every key (a letter in its search box is a letter);
    // another window of the program, such as the preferences, passes them on.
    void keysInOtherWindows()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        const bool soundOn = GetSoundOn();
        program.Program.WordLists().OpenLessonWords();
        TWordTableWindow &table = program.Program.WordTableWindow();
        QVERIFY(table.isVisible());
        QTest::keyClick(table.SearchBox(), Qt::Key_S);
        program.RunKeyCommands();
        QCOMPARE(GetSoundOn(), soundOn);
        table.close();
        QVERIFY(!program.Program.LoopHolds().IsHeldBy(TLoopHold::WordTable));

        program.Program.Loop().StartReviewMode();
        QVERIFY(IsReviewingStep());
        program.Program.Preferences().TogglePreferences();
        TPreferencesWindow *preferences = program.Program.Preferences().WindowIfMade();
        QVERIFY(preferences && preferences->isVisible());
        QTest::keyClick(preferences, Qt::Key_L);
        program.RunKeyCommands();
        QVERIFY(IsLearningStep());
        // Esc closes the preferences.
        QTest::keyClick(preferences, Qt::Key_Escape);
        program.RunKeyCommands();
        QVERIFY(!preferences->isVisible());

        // A window a key opens (the editor is modal) comes after the key event, never
        // inside the filter that saw it.
        program.Program.State().Session.CurrentWord.id = 1;
        QTest::keyClick(&program.Form, Qt::Key_E);
        QVERIFY(!program.Program.WordEditor().isVisible());
        program.RunKeyCommands();
        QVERIFY(program.Program.WordEditor().isVisible());
        program.Program.WordEditor().close();
    }

    // F1: the page of the moment through the shell; the statistics window's
    // page comes before the step's.
    void contextHelp()
    {
        TRecordingLauncher launcher;
        TScopedShellLauncher scoped(launcher);
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        QTest::keyClick(&program.Form, Qt::Key_F1);
        program.RunKeyCommands();
        program.Program.Keys().Commands().ImageStatClick();
        QVERIFY(program.Program.Statistics().isVisible());
        QTest::keyClick(&program.Program.Statistics(), Qt::Key_F1);
        program.RunKeyCommands();
        QCOMPARE(launcher.Urls.size(), 2);
        QVERIFY(launcher.Urls.at(0).toString().endsWith(QStringLiteral("task=help&hid=1")));
        QVERIFY(launcher.Urls.at(1).toString().endsWith(QStringLiteral("task=help&hid=14")));
        QTest::keyClick(&program.Program.Statistics(), Qt::Key_Escape);
        program.RunKeyCommands();
        QVERIFY(!program.Program.Statistics().isVisible());
    }

    // The tray menu's tree, item by item, and what the items open.
    void trayMenu()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        QMenu &menu = *program.Form.TrayMenu();
        QStringList lines;
        Walk(menu, 0, lines);
        const QStringList expected{
            QStringLiteral("Vorla1 Vorla"),
            QStringLiteral("  Logic1 Học"),
            QStringLiteral("  Repetition1 Ôn"),
            QStringLiteral("  Luyn1 Luyện"),
            QStringLiteral("    Nit1 Ghép từ"),
            QStringLiteral("    Nghe1 Nghe"),
            QStringLiteral("    Nhn1 Nhìn"),
            QStringLiteral("    Kim1 Kiểm"),
            QStringLiteral("  N6 -"),
            QStringLiteral("  shchmnay1 Từ sẽ học hôm nay"),
            QStringLiteral("  N5 -"),
            QStringLiteral("  Record1 Thu âm"),
            QStringLiteral("  Cuhnh1 Cấu hình"),
            QStringLiteral("  MnuPref Cấu hình"),
            QStringLiteral("N4 -"),
            QStringLiteral("mnuAddWord Thêm từ..."),
            QStringLiteral("Wordlist1 Danh sách từ"),
            QStringLiteral("Stat1 Quá trình học"),
            QStringLiteral("N2 -"),
            QStringLiteral("LessonManagement1 Quản lý bài học"),
            QStringLiteral("N3 -"),
            QStringLiteral("About1 Giới thiệu"),
            QStringLiteral("Exit1 Thoát"),
        };
        QCOMPARE(lines, expected);

        const auto item = [&menu](const char *name) {
            QAction *action = menu.findChild<QAction *>(QString::fromLatin1(name));
            if (!action)
                qFatal("no menu item %s", name);
            return action;
        };
        item("Stat1")->trigger();
        QVERIFY(program.Program.Statistics().isVisible());
        item("Stat1")->trigger();
        QVERIFY(!program.Program.Statistics().isVisible());
        item("Cuhnh1")->trigger();
        QVERIFY(program.Program.Preferences().IsPreferencesVisible());
        item("MnuPref")->trigger();
        QVERIFY(!program.Program.Preferences().IsPreferencesVisible());
        item("Repetition1")->trigger();
        QVERIFY(IsReviewingStep());
        item("Logic1")->trigger();
        QVERIFY(IsLearningStep());
        item("Kim1")->trigger();
        QVERIFY(GetTesting());
        QTest::keyClick(&program.Form, Qt::Key_Escape);
        program.RunKeyCommands();
        QVERIFY(!GetTesting());
        item("Wordlist1")->trigger();
        QVERIFY(program.Program.LoopHolds().IsHeldBy(TLoopHold::WordTable));
        program.Program.WordTableWindow().close();
        item("mnuAddWord")->trigger();
        QVERIFY(program.Program.LoopHolds().IsHeldBy(TLoopHold::WordEditor));
        program.Program.WordEditor().close();
        item("About1")->trigger(); // the start screen comes with its own window
        QVERIFY(program.Form.isVisible());

        // The right button on the panel's blocks and its "Menu" label open the same menu.
        for (const char *name : {"PanelStep", "PanelLoved", "PanelStat", "PanelRecord", "LabelMenu"}) {
            QWidget *block = program.Control<QWidget>(name);
            QVERIFY2(block, name);
            QMenu *shown = nullptr;
            // The menu runs its own loop: it is looked at and closed from inside.
            QTimer::singleShot(0, &program.Form, [&shown] {
                shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (shown)
                    shown->close();
            });
            QTest::mouseClick(block, qstrcmp(name, "LabelMenu") == 0 ? Qt::LeftButton : Qt::RightButton,
                              Qt::NoModifier, QPoint(3, 3));
            QCOMPARE(shown, &menu);
        }
    }

    // A picture of the menu with its sub-menus open beside it.
    void trayMenuPicture()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        QMenu &menu = *program.Form.TrayMenu();
        QMenu *vorla = menu.findChild<QAction *>(QStringLiteral("Vorla1"))->menu();
        QMenu *practise = vorla->findChild<QAction *>(QStringLiteral("Luyn1"))->menu();
        QList<QMenu *> menus{&menu, vorla, practise};
        QImage image(470, 210, QImage::Format_ARGB32);
        image.fill(QColor(0x5a, 0x65, 0x70));
        QPainter painter(&image);
        int left = 20;
        int top = 20;
        for (QMenu *m : menus) {
            m->adjustSize();
            const QPixmap shot = m->grab();
            painter.drawPixmap(left, top, shot);
            left += shot.width() - 4;
            top += 10;
        }
        painter.end();
        QDir().mkpath(Pictures);
        QVERIFY(image.save(Pictures + QStringLiteral("tray-menu.png")));
    }
};

QTEST_MAIN(TstHotKeyWindows)
#include "tst_hotkeywindows.moc"

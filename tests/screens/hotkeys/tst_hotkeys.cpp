// The hot keys without a screen: the key table, the held keys, the help page of
// the moment, the running of the commands and the commands themselves (the
// recorder, the dictionary look-up, the word editor and the window toggles).

#include "support/LogCapture.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingNotices.h"
#include "support/ScriptedMessageBoxes.h"

#include "screens/hotkeys/ContextHelp.h"
#include "screens/hotkeys/HeldKeys.h"
#include "screens/hotkeys/KeyActions.h"
#include "screens/hotkeys/KeyTable.h"
#include "screens/hotkeys/ProgramCommands.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TKeyAction)
Q_DECLARE_METATYPE(TKeyWindowState)
Q_DECLARE_METATYPE(QList<TEscapeStep>)

namespace {

// A window state from words: "card wall stats display prefs practising testing
// test typing table editor nobar".
TKeyWindowState Windows(const QString &words)
{
    const QStringList w = words.split(u' ', Qt::SkipEmptyParts);
    TKeyWindowState s;
    s.CardVisible = w.contains(u"card");
    s.WordWallOpen = w.contains(u"wall");
    s.StatisticsVisible = w.contains(u"stats");
    s.DisplayWindowVisible = w.contains(u"display");
    s.PreferencesVisible = w.contains(u"prefs");
    s.Practising = w.contains(u"practising");
    s.Testing = w.contains(u"testing");
    s.TestQuizOpen = w.contains(u"test");
    s.TypingQuizVisible = w.contains(u"typing");
    s.WordTableVisible = w.contains(u"table");
    s.WordEditorVisible = w.contains(u"editor");
    s.ControlBarExists = !w.contains(u"nobar");
    return s;
}

TKeyAction Act(TKeyCommand command, bool ready = false, QList<char> answers = {}, bool consume = false)
{
    TKeyAction a;
    a.Command = command;
    a.Ready = ready;
    a.AnswerKeys = answers;
    a.Consume = consume;
    return a;
}

// A program folder of its own, with the data folder loaded.
struct TProgramRoot
{
    QTemporaryDir Root;
    TProgramRoot()
    {
        qputenv(RootEnvironmentVariable, Root.path().toUtf8());
        LoadDataFolder();
        QDir().mkpath(DataFolder());
    }
    static void Touch(const QString &path) { QFile file(path); QVERIFY(file.open(QIODevice::WriteOnly)); }
};

// The commands over recorded windows.
struct TCommandsWorld : TProgramRoot
{
    TMainWindowState State;
    TRecordingNotices Notices;
    struct TProbe final : TRecorderProbe
    {
        bool Running = false;
        bool IsRecorderRunning() const override { return Running; }
    } Recorder;
    TRecordingLauncher Launcher;
    TScopedShellLauncher ScopedLauncher{Launcher};
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes ScopedBoxes{Boxes};
    QStringList Calls;
    bool PreferencesVisible = false;
    THelpContext Help;
    TProgramCommands Commands{TProgramCommandLinks{
        State, Notices, Recorder, [this](int topic) { Calls << QStringLiteral("topic %1").arg(topic); },
        [this] { Calls << QStringLiteral("hide topic"); }, [this] { return Help; },
        [this] { Calls << QStringLiteral("statistics"); }, [this] { return PreferencesVisible; },
        [this] {
            Calls << QStringLiteral("preferences");
            PreferencesVisible = !PreferencesVisible;
        },
        [this](bool edit) { Calls << (edit ? QStringLiteral("edit") : QStringLiteral("add")); },
        [this] { Calls << QStringLiteral("start screen"); }}};
};

} // namespace

class TstHotKeys : public QObject
{
    Q_OBJECT

private slots:
    void dispatch_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("windows");
        QTest::addColumn<TKeyAction>("expected");
        using C = TKeyCommand;
        const auto row = [](const char *name, int key, QList<int> held, const char *windows, TKeyAction expected,
                            bool control = false, bool repeat = false) {
            QTest::newRow(name) << key << held << control << repeat << QString::fromLatin1(windows) << expected;
        };
        row("Esc", Qt::Key_Escape, {}, "", Act(C::Escape));
        row("a held Esc comes first", Qt::Key_L, {Qt::Key_Escape}, "", Act(C::Escape));
        row("Esc in a practice is kept from its input", Qt::Key_Escape, {}, "practising", Act(C::Escape, false, {}, true));
        row("Esc in a test likewise", Qt::Key_Escape, {}, "testing test", Act(C::Escape, false, {}, true));
        row("Esc on the word wall reaches the wall", Qt::Key_Escape, {}, "wall practising", Act(C::Escape));
        row("Ctrl+V", Qt::Key_V, {Qt::Key_Control}, "", Act(C::OpenPastedText), true);
        row("Ctrl+F", Qt::Key_F, {Qt::Key_Control}, "", Act(C::LookUpInDictionary), true);
        row("Ctrl+S is no S", Qt::Key_S, {Qt::Key_Control}, "", Act(C::None), true);
        row("Ctrl with Esc held is Esc", Qt::Key_V, {Qt::Key_Escape}, "", Act(C::Escape), true);
        row("F5 without a word wall", Qt::Key_F5, {}, "", Act(C::None));
        row("F5 on the word wall", Qt::Key_F5, {}, "wall", Act(C::RestartWordWall, false, {}, true));
        row("F1", Qt::Key_F1, {}, "", Act(C::ContextHelp));
        row("F2", Qt::Key_F2, {}, "", Act(C::Record, true));
        row("S", Qt::Key_S, {}, "", Act(C::ToggleSound, true));
        row("a held S takes L", Qt::Key_L, {Qt::Key_S}, "", Act(C::ToggleSound, true));
        row("Left on the card", Qt::Key_Left, {}, "card", Act(C::PreviousWord));
        row("Right on the card", Qt::Key_Right, {}, "card", Act(C::NextWord));
        row("Left without a card goes on to Space", Qt::Key_Left, {Qt::Key_Space}, "", Act(C::ReplayWord));
        row("Right without a card goes on to L", Qt::Key_Right, {Qt::Key_L}, "", Act(C::StartLearning, true));
        row("Right without a card, nothing else", Qt::Key_Right, {}, "", Act(C::None));
        row("Space", Qt::Key_Space, {}, "", Act(C::ReplayWord));
        row("N on the card", Qt::Key_N, {}, "card testing test", Act(C::RememberCardWord));
        row("N in a test", Qt::Key_N, {Qt::Key_2}, "testing test wall", Act(C::ForwardAnswerKeys, false, {'2'}));
        row("N on the word wall", Qt::Key_N, {}, "wall", Act(C::ToggleWallLearned));
        row("N with nothing up", Qt::Key_N, {}, "", Act(C::None));
        row("L", Qt::Key_L, {}, "", Act(C::StartLearning, true));
        row("R", Qt::Key_R, {}, "", Act(C::StartReviewing, true));
        row("J", Qt::Key_J, {}, "", Act(C::StartPractise, true));
        row("K", Qt::Key_K, {}, "", Act(C::StartTest, true));
        row("M", Qt::Key_M, {}, "", Act(C::LearnMore, true));
        row("F", Qt::Key_F, {}, "", Act(C::ToggleSpeedMode, true));
        row("E", Qt::Key_E, {}, "", Act(C::EditCurrentWord));
        row("E typed into a practice", Qt::Key_E, {}, "practising typing", Act(C::None));
        row("V", Qt::Key_V, {}, "card", Act(C::None));
        row("B on the card", Qt::Key_B, {}, "card", Act(C::ToggleLoved, true));
        row("B on the word wall", Qt::Key_B, {}, "wall", Act(C::ToggleLoved, true));
        row("B with a held V", Qt::Key_B, {Qt::Key_V}, "card", Act(C::None));
        row("B without card or wall is only ready", Qt::Key_B, {}, "", Act(C::None, true));
        row("P", Qt::Key_P, {}, "", Act(C::TogglePronunciationLoop, true));
        row("U on the card", Qt::Key_U, {}, "card", Act(C::PlayInOtherAccent, true));
        row("U without a card is only ready", Qt::Key_U, {}, "wall", Act(C::None, true));
        row("3 in a test", Qt::Key_3, {}, "testing test", Act(C::ForwardAnswerKeys, false, {'3'}));
        row("1 and 4 held in a test", Qt::Key_4, {Qt::Key_1}, "testing test", Act(C::ForwardAnswerKeys, false, {'1', '4'}));
        row("3 with a held V", Qt::Key_3, {Qt::Key_V}, "testing test", Act(C::None));
        row("3 in the automatic test", Qt::Key_3, {}, "test", Act(C::None));
        row("3 in the hearing practice", Qt::Key_3, {}, "practising typing", Act(C::None));
        row("a letter of no row in a test", Qt::Key_Q, {}, "testing test", Act(C::None));
        row("a repeated L", Qt::Key_L, {}, "", Act(C::None), false, true);
        row("a repeated M", Qt::Key_M, {}, "", Act(C::None), false, true);
        row("a repeated Esc", Qt::Key_Escape, {}, "stats", Act(C::None), false, true);
        row("a repeated Right steps on", Qt::Key_Right, {}, "card", Act(C::NextWord), false, true);
        row("a repeated Left without a card with L held", Qt::Key_Left, {Qt::Key_L}, "", Act(C::None), false, true);
        row("a repeated Right over a card with S held", Qt::Key_Right, {Qt::Key_S}, "card", Act(C::None), false, true);
        row("the word table takes every key", Qt::Key_S, {}, "table", Act(C::None));
        row("the word editor takes Esc", Qt::Key_Escape, {}, "editor card", Act(C::None));
    }

    void dispatch()
    {
        QFETCH(int, key);
        QFETCH(QList<int>, held);
        QFETCH(bool, control);
        QFETCH(bool, repeat);
        QFETCH(QString, windows);
        QFETCH(TKeyAction, expected);
        TKeyPress press;
        press.Key = key;
        press.Held = QSet<int>(held.begin(), held.end());
        press.Control = control;
        press.AutoRepeat = repeat;
        const TKeyAction action = DispatchKey(press, Windows(windows));
        QCOMPARE(int(action.Command), int(expected.Command));
        QCOMPARE(action.Ready, expected.Ready);
        QCOMPARE(action.AnswerKeys, expected.AnswerKeys);
        QCOMPARE(action.Consume, expected.Consume);
    }

    void escapeSteps_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QList<TEscapeStep>>("steps");
        using S = TEscapeStep;
        QTest::newRow("nothing up") << "" << QList<S>{};
        QTest::newRow("statistics and the card") << "stats card" << QList<S>{S::ToggleStatistics, S::CloseControlBar};
        QTest::newRow("three windows") << "stats display prefs"
                                       << QList<S>{S::ToggleStatistics, S::ToggleDisplayWindow, S::TogglePreferences};
        QTest::newRow("the wall with a card") << "wall card" << QList<S>{S::CloseWallCard, S::CloseControlBar};
        QTest::newRow("the wall without a bar") << "wall card nobar" << QList<S>{S::CloseWordWall, S::CloseControlBar};
        QTest::newRow("the wall") << "wall testing" << QList<S>{S::CloseWordWall};
        QTest::newRow("a practice") << "practising" << QList<S>{S::StopExercise};
        QTest::newRow("a test with the preferences") << "prefs testing" << QList<S>{S::TogglePreferences, S::StopExercise};
    }

    void escapeSteps()
    {
        QFETCH(QString, windows);
        QFETCH(QList<TEscapeStep>, steps);
        QCOMPARE(EscapeSteps(Windows(windows)), steps);
    }

    // One press is seen once for each receiver; a repeat is a new press; a
    // release of a repeat leaves the key held; losing the keyboard forgets all.
    void heldKeys()
    {
        THeldKeys keys;
        QVERIFY(keys.Press(Qt::Key_S, false));
        QVERIFY(!keys.Press(Qt::Key_S, false)); // the same press at the next receiver
        QVERIFY(keys.Press(Qt::Key_V, false));
        QCOMPARE(keys.Keys(), (QSet<int>{Qt::Key_S, Qt::Key_V}));
        keys.Release(Qt::Key_S, true);
        QVERIFY(keys.Keys().contains(Qt::Key_S));
        QVERIFY(keys.Press(Qt::Key_S, true));
        keys.Release(Qt::Key_S, false);
        QVERIFY(keys.Press(Qt::Key_S, false)); // pressed again
        keys.Clear();
        QVERIFY(keys.Keys().isEmpty());
        QVERIFY(keys.Press(Qt::Key_V, false));
    }

    // F1: the page of the moment, opened through the shell.
    void contextHelpPage_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<int>("page");
        QTest::newRow("failed download first") << "failed wall practising 1" << 103;
        QTest::newRow("word wall") << "wall testing 1" << 12;
        QTest::newRow("word wall of loved words") << "wall loved 1" << 13;
        QTest::newRow("hearing") << "practising hearing stats 1" << 5;
        QTest::newRow("seeing") << "practising seeing" << 6;
        QTest::newRow("drag to match") << "practising" << 3;
        QTest::newRow("test") << "testing recorder 2" << 4;
        QTest::newRow("recorder before the step") << "recorder stats 1" << 15;
        QTest::newRow("statistics before the step") << "stats display 1" << 14;
        QTest::newRow("display window before the step") << "display prefs 2" << 16;
        QTest::newRow("preferences before the step") << "prefs 1" << 17;
        QTest::newRow("learning") << "1" << 1;
        QTest::newRow("reviewing") << "2" << 2;
        QTest::newRow("no step") << "" << 100;
    }

    void contextHelpPage()
    {
        QFETCH(QString, context);
        QFETCH(int, page);
        const QStringList w = context.split(u' ', Qt::SkipEmptyParts);
        TCommandsWorld world;
        THelpContext &c = world.Help;
        c.SoundDownloadFailed = w.contains(u"failed");
        c.WordWallOpen = w.contains(u"wall") || w.contains(u"loved");
        c.WordWallListKind = w.contains(u"loved") ? 11 : 9;
        c.Practising = w.contains(u"practising");
        c.HearingOpen = w.contains(u"hearing");
        c.SeeingOpen = w.contains(u"seeing");
        c.Testing = w.contains(u"testing");
        c.RecorderRunning = w.contains(u"recorder");
        c.StatisticsVisible = w.contains(u"stats");
        c.DisplayWindowVisible = w.contains(u"display");
        c.PreferencesVisible = w.contains(u"prefs");
        c.Step = w.contains(u"1") ? QStringLiteral("1") : w.contains(u"2") ? QStringLiteral("2") : QString();
        QCOMPARE(ContextHelpPage(c), page);
        world.Commands.OpenContextHelpPage();
        QCOMPARE(world.Launcher.Urls.size(), 1);
        QVERIFY2(world.Launcher.Urls.first().toString().endsWith(
                     QStringLiteral("/addon/vorla.php?task=help&hid=") + QString::number(page)),
                 qPrintable(world.Launcher.Urls.first().toString()));
        QVERIFY(world.Calls.isEmpty());
    }

    // The recorder beside the program: absent only logged, running warned,
    // present started from the program's folder (never the working folder).
    void recorder()
    {
        TCommandsWorld w;
        {
            TLogCapture log;
            QVERIFY(!w.Commands.StartRecorder());
            QVERIFY(w.Launcher.Programs.isEmpty());
            QVERIFY(w.Notices.Shown.isEmpty());
            QVERIFY(w.Boxes.Shown.isEmpty());
            QVERIFY(log.Has(QStringLiteral("no recorder program")));
        }
        const QString program = GetExeFolder() + QStringLiteral("recorder.exe");
        TProgramRoot::Touch(program);
        QVERIFY(QDir::isAbsolutePath(program));
        QVERIFY(!program.startsWith(QDir::currentPath() + u'/'));
        QVERIFY(w.Commands.StartRecorder());
        QCOMPARE(w.Launcher.Programs, (QList<QStringList>{{program}}));
        QVERIFY(w.Calls.isEmpty()); // the menu's item raises no topic
    }

    // The record image and F2: the recording topic only over a recorder that
    // started now; missing, refused by the system or running already, none.
    void recordImageTopic_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("launches");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("started");
        QTest::addColumn<bool>("topic");
        QTest::newRow("missing") << false << true << false << 0 << false;
        QTest::newRow("refused by the system") << true << false << false << 1 << false;
        QTest::newRow("running already") << true << true << true << 0 << false;
        QTest::newRow("started") << true << true << false << 1 << true;
    }
    void recordImageTopic()
    {
        QFETCH(bool, present);
        QFETCH(bool, launches);
        QFETCH(bool, running);
        QFETCH(int, started);
        QFETCH(bool, topic);
        TCommandsWorld w;
        if (present)
            TProgramRoot::Touch(GetExeFolder() + QStringLiteral("recorder.exe"));
        w.Launcher.Result = launches;
        w.Recorder.Running = running;
        w.Commands.ImageRecordClick();
        QCOMPARE(w.Launcher.Programs.size(), started);
        QCOMPARE(w.Calls, topic ? QStringList{QStringLiteral("topic 15")} : QStringList());
        QCOMPARE(w.Notices.Shown.size(), running ? 1 : 0);
    }

    // Ctrl+F: the dictionary beside the program, the word in its file.
    void dictionary()
    {
        TCommandsWorld w;
        w.State.Session.CurrentWord.id = 7;
        w.State.Session.CurrentWord.title = QStringLiteral("ăn uống");
        // Missing: the warning box, nothing else.
        w.Commands.LookUpInDictionary();
        QCOMPARE(w.Boxes.Shown.size(), 1);
        QCOMPARE(w.Boxes.Shown.first().Kind, TBoxKind::Warning);
        QCOMPARE(w.Boxes.Shown.first().Text,
                 QStringLiteral("Máy bạn chưa có Vimo để tra từ này!\r\nVui lòng truy cập: www.vorla.vn và cài Vimo cùng "
                                "thư mục với Vorla."));
        QVERIFY(w.Launcher.Programs.isEmpty());
        QVERIFY(w.Notices.Shown.isEmpty());

        const QString welk = GetWelkExePath();
        const QString clipboard = GetClipboardFilePath();
        TProgramRoot::Touch(welk);
        QVERIFY(SetPlay());
        // No file for the word: the error box, and the dictionary starts anyway.
        w.Commands.LookUpInDictionary();
        QCOMPARE(w.Notices.Shown,
                 (QList<TNotice>{{TNoticeKind::Notice, QStringLiteral("Vorla sẽ dừng để tra từ: ăn uống")}}));
        QVERIFY(!IsPlaying());
        QCOMPARE(w.Boxes.Shown.size(), 2);
        QCOMPARE(w.Boxes.Shown.last().Text, QStringLiteral("Must create file: ") + clipboard);
        QVERIFY(!QFile::exists(clipboard));
        QCOMPARE(w.Launcher.Programs, (QList<QStringList>{{welk, QStringLiteral("-s")}}));

        // The file there: the word written into it as UTF-8.
        TProgramRoot::Touch(clipboard);
        w.Commands.LookUpInDictionary();
        QCOMPARE(w.Boxes.Shown.size(), 2);
        QFile file(clipboard);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("ăn uống\r\n").toUtf8());
        QCOMPARE(w.Launcher.Programs.size(), 2);

        // A word without a title: nothing.
        w.State.Session.CurrentWord.title.clear();
        w.Commands.LookUpInDictionary();
        QCOMPARE(w.Launcher.Programs.size(), 2);
        QCOMPARE(w.Notices.Shown.size(), 2);
    }

    // E: the word editor on the current word; no word, no editor.
    void editCurrentWord()
    {
        TCommandsWorld w;
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::VimoNID), QStringLiteral("3")));
        w.State.Session.CurrentWord.id = -1;
        w.Commands.EditCurrentWord();
        QVERIFY(w.Calls.isEmpty());
        QCOMPARE(ReadSetting(QString::fromLatin1(SettingKey::VimoNID), QString()), QStringLiteral("3"));
        w.State.Session.CurrentWord.id = 42;
        w.Commands.EditCurrentWord();
        w.Commands.AddWord();
        QCOMPARE(w.Calls, (QStringList{QStringLiteral("edit"), QStringLiteral("add")}));
        QCOMPARE(ReadSetting(QString::fromLatin1(SettingKey::VimoNID), QString()), QStringLiteral("42"));
    }

    // The settings image: shown, then hidden with the help bubble.
    void preferencesToggle()
    {
        TCommandsWorld w;
        w.Commands.ImageConfigHoverClick();
        QVERIFY(w.PreferencesVisible);
        w.Commands.ImageConfigHoverClick();
        QVERIFY(!w.PreferencesVisible);
        w.Commands.ImageStatClick();
        w.Commands.About1Click();
        QCOMPARE(w.Calls, (QStringList{QStringLiteral("preferences"), QStringLiteral("preferences"),
                                       QStringLiteral("hide topic"), QStringLiteral("statistics"),
                                       QStringLiteral("start screen")}));
    }

    // Running a command: the ready step first (a refusal ends it), Esc's steps
    // on the windows as each step finds them.
    void runningCommands()
    {
        TCommandsWorld world;
        QStringList &calls = world.Calls;
        bool ready = true;
        TKeyWindowState windows;
        const auto log = [&calls](const char *name) { return [&calls, name] { calls << QString::fromLatin1(name); }; };
        TKeyActionLinks links;
        links.Windows = [&windows] { return windows; };
        links.BeginUserAction = [&] {
            calls << QStringLiteral("ready");
            return ready;
        };
        links.ToggleDisplayWindow = log("display");
        links.CloseControlBarWindow = [&] {
            calls << QStringLiteral("bar close");
            windows.CardVisible = false;
        };
        links.MainClose = [&] {
            calls << QStringLiteral("main close");
            windows.WordWallOpen = false;
        };
        links.StopPractise = log("stop practise");
        links.StopTesting = log("stop testing");
        links.ArrangeMainPanel = log("arrange");
        links.CloseControlBar = log("close control bar");
        links.StartLearnMode = log("learn");
        links.StartReviewMode = log("review");
        links.StartPlaying = log("play");
        links.ShowNextWord = log("next");
        links.AnswerKey = [&calls](char key) { calls << QStringLiteral("answer ") + QLatin1Char(key); };
        TKeyActions actions(links, world.Commands);

        actions.Run(Act(TKeyCommand::StartLearning, true));
        QCOMPARE(calls, (QStringList{"ready", "learn", "play"}));
        calls.clear();
        actions.Run(Act(TKeyCommand::StartReviewing, true));
        QCOMPARE(calls, (QStringList{"ready", "review", "play"}));
        calls.clear();
        ready = false; // the typing box of a practice is up
        actions.Run(Act(TKeyCommand::StartLearning, true));
        actions.Run(Act(TKeyCommand::Record, true));
        actions.Run(Act(TKeyCommand::None, true));
        QCOMPARE(calls, (QStringList{"ready", "ready", "ready"}));
        QVERIFY(world.Launcher.Programs.isEmpty());
        calls.clear();
        actions.Run(Act(TKeyCommand::NextWord)); // runs its own ready step
        actions.Run(Act(TKeyCommand::ForwardAnswerKeys, false, {'1', '3'}));
        QCOMPARE(calls, (QStringList{"next", "answer 1", "answer 3"}));
        calls.clear();

        // The statistics window and the card: both close, in that order.
        windows = Windows(QStringLiteral("stats display card"));
        actions.Run(Act(TKeyCommand::Escape));
        QCOMPARE(calls, (QStringList{"statistics", "display", "close control bar"}));
        calls.clear();
        // The bar's close took the card away: the last step finds no card.
        windows = Windows(QStringLiteral("wall card"));
        actions.Escape();
        QCOMPARE(calls, QStringList{"bar close"});
        calls.clear();
        // Closing the word wall leaves the practice alone: one choice.
        windows = Windows(QStringLiteral("wall practising"));
        actions.Escape();
        QCOMPARE(calls, QStringList{"main close"});
        calls.clear();
        windows = Windows(QStringLiteral("testing test"));
        actions.Escape();
        QCOMPARE(calls, (QStringList{"stop practise", "stop testing", "arrange"}));
        calls.clear();
        // Esc with nothing up does nothing at all (it never quits).
        windows = TKeyWindowState();
        actions.Escape();
        QVERIFY(calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstHotKeys)
#include "tst_hotkeys.moc"

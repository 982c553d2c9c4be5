#pragma once

// One started program for window tests: virtual time, the assembled program
// after its start-up, its main window shown, with the loop started by the step
// window. Header only: it needs the program's assembly, which the test programs
// link and testsupport does not.

#include "support/FakeScheduler.h"
#include "support/HeadlessWindows.h"
#include "support/ScriptedMessageBoxes.h"

#include "base/ExceptionHooks.h"
#include "app/AssembledProgram.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// Puts the program's folders under root: the program folder seeded from the
// build, the main database in place (not on a first run, which makes it), no
// review at start.
inline void PrepareProgramRoot(const QTemporaryDir &root, bool firstRun = false)
{
    QVERIFY(root.isValid());
    qputenv(RootEnvironmentVariable, root.path().toUtf8());
    QVERIFY(SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder()));
    LoadDataFolder();
    QVERIFY(QDir().mkpath(DataFolder()));
    if (!firstRun)
        QVERIFY(ShellCopyFile(GetMainDbTemplatePath(), GetMainDbPath()));
    QVERIFY(WriteSetting(SettingKey::RunReview, "0"));
}

struct TStartedMainWindow
{
    TScopedMessageBoxes Boxes;
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler};
    TExceptionHooks Hooks;
    TNoRecorder NoRecorder; // other tests run a "recorder"
    TAssembledProgram Program{Hooks, NoRecorder};
    TMainPanelWindow &Form = Program.Panel();

    explicit TStartedMainWindow(TScriptedMessageBoxes &boxes) : Boxes(boxes)
    {
        Scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
    }
    bool Start()
    {
        if (!Program.Start())
            return false;
        Program.ShowMainWindow();
        if (!QTest::qWaitForWindowExposed(&Form))
            return false;
        Program.StartAudio(); // as the program does once the panel is drawn
        Scheduler.AdvanceBy(2'000); // the step window starts the loop
        return Program.Loop().Timer().Enabled();
    }
    // Runs the commands the hot keys asked for: they run after the key event.
    void RunKeyCommands() { QCoreApplication::sendPostedEvents(&Program.Keys().Filter(), QEvent::MetaCall); }
    template <class TControl = QLabel>
    TControl *Control(const char *name)
    {
        return Form.findChild<TControl *>(QString::fromLatin1(name));
    }
};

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

#include <QLabel>
#include <QTest>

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
        Scheduler.AdvanceBy(2'000); // the step window starts the loop
        return Program.Loop().Timer().Enabled();
    }
    template <class TControl = QLabel>
    TControl *Control(const char *name)
    {
        return Form.findChild<TControl *>(QString::fromLatin1(name));
    }
};

#pragma once

// One started program for window tests: virtual time, the main window after
// its start-up, shown, with the loop started by the step window. Header only:
// it needs the windows, which the test programs link and testsupport does not.

#include "support/FakeScheduler.h"
#include "support/HeadlessWindows.h"
#include "support/ScriptedMessageBoxes.h"

#include "base/ExceptionHooks.h"
#include "ui/panel/MainPanelWindow.h"

#include <QLabel>
#include <QTest>

struct TStartedMainWindow
{
    TScopedMessageBoxes Boxes;
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler};
    TExceptionHooks Hooks;
    TNoRecorder NoRecorder; // other tests run a "recorder"
    TMainPanelWindow Form{Hooks, NoRecorder};

    explicit TStartedMainWindow(TScriptedMessageBoxes &boxes) : Boxes(boxes)
    {
        Scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
    }
    bool Start()
    {
        if (!Form.FormCreate())
            return false;
        Form.ShowMainWindow();
        if (!QTest::qWaitForWindowExposed(&Form))
            return false;
        Scheduler.AdvanceBy(2'000); // the step window starts the loop
        return Form.Loop().Timer().Enabled();
    }
    template <class TControl = QLabel>
    TControl *Control(const char *name)
    {
        return Form.findChild<TControl *>(QString::fromLatin1(name));
    }
};

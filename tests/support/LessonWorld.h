#pragma once

// A user's data root in a temporary folder with the program folder seeded from the
// build, fixed clock, recorded waits, boxes, dialogs and shell, manual timers, recording
// ports, and the main window's state, loop, start-up and lesson operations over them.

#include "base/Clock.h"
#include "base/FileDialogs.h"
#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "base/Timer.h"
#include "base/Wait.h"
#include "content/LessonArchiveImport.h"
#include "content/LessonBackup.h"
#include "learning/MainWindowState.h"
#include "platform/Shell.h"
#include "screens/lessons/LessonSwitch.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowLife.h"
#include "screens/wordlists/WordLists.h"
#include "support/FakeClock.h"
#include "support/InjectedSeams.h"
#include "support/ManualTimers.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingPorts.h"
#include "support/RecordingWordListWindows.h"
#include "support/RecordingWaiter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"

#include <QList>
#include <QTemporaryDir>

// Answers the open dialog with the next of Files (cancel when none is left).
class TScriptedFileDialogs final : public TFileDialogs
{
public:
    QString GetOpenFileName(const TOpenFileRequest &request) override
    {
        Requests.append(request);
        return Files.isEmpty() ? QString() : Files.takeFirst();
    }
    // Answers the folder chooser with the next of Folders (cancel when none is left).
    QString GetExistingDirectory(const QString &caption, const QString &) override
    {
        FolderCaptions.append(caption);
        return Folders.isEmpty() ? QString() : Folders.takeFirst();
    }
    QStringList Files;
    QStringList Folders;
    QStringList FolderCaptions;
    QList<TOpenFileRequest> Requests;
};

// The windows a switch refreshes, recorded into the ports' log as "Views.Method".
class TRecordingLessonViews final : public TLessonViews
{
public:
    explicit TRecordingLessonViews(TPortLog &log) : FLog(log) {}
    int WordTableKind() const override { return TableKind; }
    void ReloadWordTable() override { FLog.Add(QStringLiteral("Views.ReloadWordTable")); }
    int WordWallKind() const override { return WallKind; }
    void RefreshStatistics() override { FLog.Add(QStringLiteral("Views.RefreshStatistics")); }
    void RefillLessonList() override { FLog.Add(QStringLiteral("Views.RefillLessonList")); }
    void PressStepStart() override { FLog.Add(QStringLiteral("Views.PressStepStart")); }
    int TableKind = 6;
    int WallKind = 11;

private:
    TPortLog &FLog;
};

struct TLessonWorld : TInjectedSeams
{
    QTemporaryDir Root;
    TManualTimers Timers;
    TScopedTimerFactory TimerScope{Timers};
    TRecordingLauncher Launcher;
    TScopedShellLauncher LauncherScope{Launcher};
    TScriptedFileDialogs Dialogs;
    TScopedFileDialogs DialogScope{Dialogs};
    TRecordingPorts Ports;
    TMainWindowState State;
    TLearningLoop Loop{State, Ports.Ports};
    TMainWindowLife Life{State, Ports.Ports, Loop};
    TRecordingWordListWindows ListWindows;
    TWordLists Lists{State, Ports.Ports, Loop, ListWindows};
    TRecordingLessonViews Views{Ports.Log};
    TLessonSwitch Switch{State, Ports.Ports, Loop, Life, Lists, Views};
    TLessonBackup Backup{State, Ports.Notices};
    TLessonArchiveImport Import{State, Ports.Notices, Switch};

    // The data root and the program folder; the catalogue from its template.
    TLessonWorld();
    ~TLessonWorld();

    // A catalogue row and, unless words is -1, the lesson file with that many words
    // (titles "<id>-w<n>"); each accent named gets a sound store with a sound of
    // soundBytes bytes for every word.
    static void AddLesson(qint32 id, const QString &name, int words, const QStringList &accents = {},
                          int soundBytes = 64);
    // The start-up on the lesson ("trial" or an id) as the program's start runs it.
    void Start(const QString &lesson);
    // One value of the catalogue.
    QString Catalogue(const QString &sql, const QVariantList &values = {});
};

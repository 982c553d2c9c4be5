#pragma once

#include "content/LessonImportView.h"

#include <QList>
#include <QStringList>

#include <functional>

// Stands in for the lesson manager's import panel: keeps what the import shows, in the
// order shown, and answers the two switches as the test sets them. TBase is the view
// interface it records (the import's, or one that extends it).
template <class TBase = TLessonImportView>
class TRecordingImportViewOf : public TBase
{
public:
    void SetProgressText(const QString &text) override { ProgressText = text; }
    void SetProgressMaximum(int maximum) override { ProgressMaximum = maximum; }
    void SetProgressPosition(int position) override { ProgressPosition = position; }
    void SetPercentText(const QString &text) override
    {
        PercentText = text;
        Percents.append(text);
    }
    void SetStatus(const QString &text) override { Status = text; }
    void SetNewWordsLabel(const QString &text) override { NewWordsLabel = text; }
    void SetExistedWordsLabel(const QString &text) override { ExistedWordsLabel = text; }

    void AddNewWord(const QString &line) override { NewWords.append(line); }
    void AddExistedWord(const QString &line) override { ExistedWords.append(line); }
    void AddLog(const QString &line) override { Logs.append(line); }
    void ClearLists() override
    {
        NewWords.clear();
        ExistedWords.clear();
        Logs.clear();
        Percents.clear();
    }

    void ShowSoundDownload(const QString &text) override
    {
        SoundDownloadText = text;
        SoundDownloadVisible = true;
        SoundDownloadsShown.append(text);
    }
    void SetSoundDownloadProgress(qint64 bytesSoFar, qint64 expectedSize) override
    {
        SoundBytes = bytesSoFar;
        SoundExpected = expectedSize;
    }
    void HideSoundDownload() override { SoundDownloadVisible = false; }

    void SetRunning(bool running) override
    {
        Running = running;
        RunningStates.append(running);
    }

    bool IsSoundSearchOn() const override { return SoundSearch; }
    bool IsUpdateSoundOn() const override { return UpdateSound; }

    void ProcessEvents() override
    {
        ++EventPumps;
        if (OnProcessEvents)
            OnProcessEvents();
    }

    QString ProgressText;
    int ProgressMaximum = 0;
    int ProgressPosition = 0;
    QString PercentText;
    QStringList Percents;
    QString Status;
    QString NewWordsLabel;
    QString ExistedWordsLabel;
    QStringList NewWords;
    QStringList ExistedWords;
    QStringList Logs;
    QString SoundDownloadText;
    bool SoundDownloadVisible = false;
    QStringList SoundDownloadsShown;
    qint64 SoundBytes = 0;
    qint64 SoundExpected = 0;
    bool Running = false;
    QList<bool> RunningStates;
    int EventPumps = 0;
    // Runs at every pump: what the user does while the window handles its events.
    std::function<void()> OnProcessEvents;

    bool SoundSearch = false;
    bool UpdateSound = false;
};

using TRecordingLessonImportView = TRecordingImportViewOf<>;

// Remembers the lessons made current.
class TRecordingLessonSelector final : public TLessonSelector
{
public:
    void SelectLesson(qint32 id) override { Selected.append(id); }
    QList<qint32> Selected;
};

#pragma once

// Doubles of the lesson download: a starter whose workers the test ends by hand, a
// window that records what it shows, and download windows that answer at once.

#include "screens/lessons/LessonDownload.h"
#include "storage/Files.h"
#include "support/FileBytes.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every worker started; the test writes the ".tmp" it wants and ends it.
class TScriptedDownloadStarter final : public TDownloadStarter
{
public:
    struct TWorker
    {
        QString Kind;
        QString Url;
        QString Target;
        TProgress Progress;
        TDone Done;
        bool Running = true;
    };

    bool Start(const QString &kind, const QString &url, const QString &target, TProgress progress,
               TDone done) override
    {
        Started.append(kind);
        if (Refused.contains(kind))
            return false;
        Workers.append(TWorker{kind, url, target, std::move(progress), std::move(done)});
        return true;
    }
    void StopAll() override
    {
        ++Stops;
        for (TWorker &worker : Workers)
            if (worker.Running) {
                worker.Running = false;
                RemoveFileIfPresent(worker.Target);
            }
    }
    // Ends the last worker: its ".tmp" holds the bytes (none written when null).
    void Finish(const QByteArray &bytes, bool write = true)
    {
        TWorker &worker = Workers.last();
        if (write)
            WriteFileBytes(worker.Target, bytes);
        worker.Running = false;
        worker.Done();
    }

    QStringList Started; // the kinds, in order (refused ones too)
    QList<TWorker> Workers;
    QStringList Refused; // the kinds whose workers do not start
    int Stops = 0;
};

class TRecordingDownloadView final : public TLessonDownloadView
{
public:
    void ShowAccent(const QString &label, const QString &hint) override
    {
        AccentLabel = label;
        AccentHint = hint;
    }
    void SetDataProgress(int percent) override
    {
        DataProgress = percent;
        DataBar.append(percent);
    }
    void SetSoundProgress(int percent) override
    {
        SoundProgress = percent;
        SoundBar.append(percent);
    }
    void ShowDownloading() override { DoneShown = false; }
    void ShowDone(const QString &lessonName) override
    {
        DoneShown = true;
        DoneName = lessonName;
    }
    void SetCountdownCaption(const QString &caption) override { Captions.append(caption); }
    void CloseWindow() override
    {
        ++Closes;
        if (OnClose)
            OnClose();
    }

    QString AccentLabel;
    QString AccentHint;
    int DataProgress = -1;
    int SoundProgress = -1;
    QList<int> DataBar; // every value the bars took, in order
    QList<int> SoundBar;
    bool DoneShown = false;
    QString DoneName;
    QStringList Captions;
    int Closes = 0;
    std::function<void()> OnClose; // the window's close (the logic hears of it)
};

// A download window that answers with Outcome at once, writing the files it claims.
class TAnsweringLessonDownloads final : public TLessonDownloads
{
public:
    TDownloadOutcome DownloadLesson(const TDownloadLesson &lesson) override
    {
        Asked.append(lesson);
        const TDownloadFiles files = DownloadFilesFor(lesson);
        if (Outcome.DataReady && WriteFiles)
            WriteFileBytes(files.DataFile, DataBytes);
        if (Outcome.SoundReady && WriteFiles)
            WriteFileBytes(files.SoundFile, SoundBytes);
        return Outcome;
    }
    TDownloadOutcome Outcome;
    bool WriteFiles = true;
    QByteArray DataBytes;
    QByteArray SoundBytes;
    QList<TDownloadLesson> Asked;
};

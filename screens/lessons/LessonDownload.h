#pragma once

#include "base/Timer.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

struct TLearningSession;

// The lesson download window: a lesson of the maker's fetched onto this computer, its
// lesson database first and then its sound store for the accent, each by a download
// worker into the file's ".tmp" and put in place by the install step, with the progress
// of both; when both are in place a closing panel counts down 30 seconds before the
// window closes by itself.

// The lesson a download is for, kept from the window's opening.
struct TDownloadLesson
{
    qint32 Id = 0;
    QString Code;
    QString Name;
    QString Accent; // "us" or "uk" (mapped as the path rules map the setting)
};

// How a download window ended.
struct TDownloadOutcome
{
    bool DataReady = false;
    bool SoundReady = false;
};

// Opens the download window for a lesson and returns when it is closed.
class TLessonDownloads
{
public:
    virtual ~TLessonDownloads() = default;
    virtual TDownloadOutcome DownloadLesson(const TDownloadLesson &lesson) = 0;
};

// Starts one download worker: the progress and the end reach the GUI thread through the
// two calls. The workers belong to the starter: StopAll stops those still running,
// waits for them and removes their ".tmp" files; no call comes from them afterwards.
class TDownloadStarter
{
public:
    using TProgress = std::function<void(int percent)>;
    using TDone = std::function<void()>;
    virtual ~TDownloadStarter() = default;
    // kind "DATA" or "SOUND"; target: the final file name + ".tmp". False when the
    // worker did not start (nothing will be called then).
    virtual bool Start(const QString &kind, const QString &url, const QString &target, TProgress progress,
                       TDone done) = 0;
    virtual void StopAll() = 0;
};

// What the window shows.
class TLessonDownloadView
{
public:
    virtual ~TLessonDownloadView() = default;
    // LabelAccent and the hint of LabelHelp.
    virtual void ShowAccent(const QString &label, const QString &hint) = 0;
    virtual void SetDataProgress(int percent) = 0;
    virtual void SetSoundProgress(int percent) = 0;
    // The download panels back, the closing panel hidden (the window opens).
    virtual void ShowDownloading() = 0;
    // The closing panel over the window with the lesson's name, widened to the name.
    virtual void ShowDone(const QString &lessonName) = 0;
    // PanelOK's caption.
    virtual void SetCountdownCaption(const QString &caption) = 0;
    // Closes the window (which ends its modal showing).
    virtual void CloseWindow() = 0;
};

// The lesson's two files and their names on the server.
struct TDownloadFiles
{
    QString DataFile;        // the data folder + id + ".dat"
    QString SoundFile;       // the program folder + "dat/" + id + "_" + accent + ".snd"
    QString DataServerName;  // code + ".dat"
    QString SoundServerName; // code + "_" + accent + ".snd"
};
TDownloadFiles DownloadFilesFor(const TDownloadLesson &lesson);

// A file that is there with at least one byte (an empty one counts as missing).
bool IsFilePresent(const QString &path);

// The accent a download fetches: the setting Accent as the path rules read it ("us"
// when it is not one).
QString DownloadAccent(const QString &accentSetting);

// PanelOK's caption at the countdown's tick (0 for the first): "Bắt đầu học sau 30
// giây", ..., with one blank before a one-digit number.
QString CountdownCaption(int ticks);

class TLessonDownload final
{
public:
    static constexpr int CountdownSeconds = 30;

    TLessonDownload(TLessonDownloadView &view, TDownloadStarter &starter, TLearningSession &session);
    ~TLessonDownload();
    TLessonDownload(const TLessonDownload &) = delete;
    TLessonDownload &operator=(const TLessonDownload &) = delete;

    // The window shows for the lesson: the accent texts, the flags cleared, the
    // countdown reset, then the downloads start.
    void Start(const TDownloadLesson &lesson);
    // The window closes (by its buttons, the countdown or its close box): the workers
    // stopped with their ".tmp" files removed, the countdown stopped and reset.
    void WindowClosed();
    // "OK" and the countdown button.
    void LearnNow();

    bool DataReady() const { return FDataReady; }
    bool SoundReady() const { return FSoundReady; }
    TDownloadOutcome Outcome() const { return {FDataReady, FSoundReady}; }
    int CountdownTicks() const { return FCountdownTicks; }
    bool CountdownRuns() const { return FCountdown->Enabled(); }
    const TDownloadLesson &Lesson() const { return FLesson; }

    static QString AccentLabel(const QString &accent);
    static QString AccentHint(const QString &accent);

private:
    void StartDownloads();
    void StartSoundOrFinish();
    bool StartWorker(bool data);
    void DataDownloaded();
    void SoundDownloaded();
    void FinishDownload();
    void CountdownTick();

    TLessonDownloadView &FView;
    TDownloadStarter &FStarter;
    TLearningSession &FSession;
    TDownloadLesson FLesson;
    TDownloadFiles FFiles;
    bool FDataReady = false;
    bool FSoundReady = false;
    bool FClosed = true;
    int FCountdownTicks = 0;
    std::unique_ptr<TTimer> FCountdown;
};

#pragma once

#include "content/LessonSelector.h"

#include <QString>
#include <QtGlobal>

// What a workbook import shows in the lesson manager window and reads from it: the
// import panel (progress, the two word lists, the log, the sound download), the status
// bar, the buttons that start a run, and the two switches the import obeys. The window
// implements it; tests record it. Message boxes go through base/MessageBoxes.h and
// notices through base/Notices.h, not through this view.
class TLessonImportView
{
public:
    virtual ~TLessonImportView() = default;

    // --- Progress -------------------------------------------------------------------
    // LabelProgress.
    virtual void SetProgressText(const QString &text) = 0;
    // ProgressBar1: its maximum and position.
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    // LabelPercent ("33%").
    virtual void SetPercentText(const QString &text) = 0;
    // The status bar's first panel ("Tổng số từ: 12").
    virtual void SetStatus(const QString &text) = 0;
    // LabelNewWords, LabelExistedWords.
    virtual void SetNewWordsLabel(const QString &text) = 0;
    virtual void SetExistedWordsLabel(const QString &text) = 0;

    // --- Lists ----------------------------------------------------------------------
    // MemoNewWords, MemoExistedWords, MemoLogs: one line appended.
    virtual void AddNewWord(const QString &line) = 0;
    virtual void AddExistedWord(const QString &line) = 0;
    virtual void AddLog(const QString &line) = 0;
    // Empties the three lists (a run starts).
    virtual void ClearLists() = 0;

    // --- Sound download -------------------------------------------------------------
    // LabelDownloadingSound (black) with the text, and ProgressBarSound, shown.
    virtual void ShowSoundDownload(const QString &text) = 0;
    // ProgressBarSound: the expected size (-1 when unknown) and the bytes so far.
    virtual void SetSoundDownloadProgress(qint64 bytesSoFar, qint64 expectedSize) = 0;
    // Both hidden again.
    virtual void HideSoundDownload() = 0;

    // --- Run ------------------------------------------------------------------------
    // running: the start controls (ImageExcel, btnSync) disabled, BtnOK hidden,
    // LabelPercent shown. Not running: the start controls enabled, BtnOK and btnLogs
    // shown.
    virtual void SetRunning(bool running) = 0;

    // --- Switches -------------------------------------------------------------------
    // "Tự động tìm âm thanh" (CheckBoxSoundSearch, setting SoundSearch): new words are
    // flagged for a sound look-up, and the accent's sound is fetched during the import.
    virtual bool IsSoundSearchOn() const = 0;
    // "Cập nhật âm thanh" (CheckBoxUpdateSound, setting UpdateSound): a stored sound is
    // replaced by a changed file.
    virtual bool IsUpdateSoundOn() const = 0;

    // Lets the window handle its pending events (repaint, clicks) during a long run.
    virtual void ProcessEvents() = 0;
};


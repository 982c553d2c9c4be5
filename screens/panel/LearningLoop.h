#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "screens/panel/MainWindowPorts.h"

#include <memory>

// The learning loop: the main window's loop timer and what sits around it.
//
// At every tick it purges played sound files every tenth tick, runs the daily
// exchange between 12:30:00 and 13:30:00 (both excluded), then checks the
// gates that hold it, in a fixed order; when nothing holds it and play is on,
// it presents the next word of today's list on the card, or at the end of the
// list repeats it or offers the step-completion window. In the learning step
// an automatic four-choice test comes after every fifth closed card.
//
// Every wait dispatches events, so the tick and the commands may run again
// inside a wait; each re-reads what it needs after one.
class TLearningLoop
{
public:
    TLearningLoop(TMainWindowState &state, TMainWindowPorts &ports);

    // TimerVorla: disabled until the loop is started.
    TTimer &Timer() { return *FTimer; }
    qint32 LoopTickCount() const { return FLoopTickCount; }

    void TimerVorlaTimer();
    void PresentNextWord();

    // The user's word commands. The ready step of a command: false while the
    // typing box of a practice takes the letters, or while the start screen
    // waits for its START; otherwise the loop counts as started by the user.
    bool BeginUserAction();
    void ShowNextWord();
    void ShowPreviousWord();
    void ReplayCurrentWord();
    void ShowWordById(qint32 id);
    void TogglePronunciationLoop();

    // Play and stop.
    void PanelControlClick();
    void StartPlaying();
    void EnsurePlaying();
    // The step window's start: the loop timer on, the user has started; on a
    // first run the learning step begins.
    void StepStart();
    // Right button on the tray icon or the panel, or the menu label: play is
    // switched off for 500 ms so that no word comes up under the open menu.
    void PauseForMenu();
    // The menu label: like PauseForMenu around the menu itself (popup returns
    // when the menu closes).
    void PopupMenuPaused(const std::function<void()> &popup);

    // Steps.
    void StartLearnMode();
    void StartReviewMode();
    bool HasUserStarted() const { return FState.Session.UserStarted; }
    // MinSystemTray, where the desktop has a tray: without one the panel stays
    // up and the program behaves as out of tray mode.
    bool InTrayMode() const;

    // Lays the panel out for the activity in force: the all-remembered count
    // starts again and an unknown word total is counted first.
    void ArrangeMainPanel();

    void CloseControlBar();
    void UpdatePlayIndicator();
    void ShowLoopHeld();
    void ResetWordListStopColor();

    // The timings of the context in force into CurrentSpeedWord and
    // CurrentSpeedWin and the loop timer's interval (the word wall's timer is
    // the wall's own); with notice set, the summary as a notice.
    void ApplySpeed(bool notice);
    // Shows the speed block of the context in force, then ApplySpeed.
    void UpdateSpeedLabels(bool notice);

private:
    // The first gate that holds the loop, in order; false when none does.
    bool IsHeldByGate();
    // Whether a window holds the loop; the start window says what it waits for.
    bool IsHeldByWindow();
    void PrepareWordCommand();
    void SoundAfterShowing();
    void ShowFullWord(const TWordRecord &word);

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    std::unique_ptr<TTimer> FTimer;
    qint32 FLoopTickCount = 0;
    bool FRecorderNoticeShown = false;
};

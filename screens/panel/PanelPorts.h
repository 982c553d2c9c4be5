#pragma once

#include "learning/LoopSpeed.h"

#include <QString>

// The main panel, the other windows, and the recorder the loop pauses for.

// The main panel and the main window itself.
class TMainPanel
{
public:
    virtual ~TMainPanel() = default;

    enum class TPlayState { Playing, Stopped, Held };
    // The play/stop button: green "Play", red "Stop", or the held colour.
    virtual void ShowPlayState(TPlayState state) = 0;
    // The step button's caption ("L" at start, "!" at the end of the repeat cycle).
    virtual void SetStepCaption(const QString &caption) = 0;
    // The fixed look of the panel's controls (colours, hints, captions).
    virtual void SetUpControls() = 0;
    // Lays the panel out for the current activity and step (the loop's
    // ArrangeMainPanel does what the layout asks of the logic first).
    virtual void ArrangeMainPanel() = 0;
    // Places the panel at its computed place on the screen.
    virtual void PlaceControlPanel() = 0;
    // The display block: the Display code and, for "A", the mode of the moment.
    virtual void ShowDisplayMode(const QString &display, const QString &mode) = 0;
    // The speed block: the numbers of the current context and the summary hint.
    virtual void ShowSpeed(const TSpeedInput &speeds, const QString &summary) = 0;
    // The loved and learned counters.
    virtual void UpdateCounters() = 0;
    // The word arrows: ">" always, "<" when there is a word to step back to.
    virtual void ShowWordArrows(bool previousShown) = 0;
    // The title of the word list just loaded, in its banner.
    virtual void ShowListCaption(const QString &title) = 0;

    // The tray: the icon, and the main window hidden into it or shown again.
    virtual bool IsSystemTrayAvailable() const = 0;
    virtual void ShowTrayIcon(bool visible) = 0;
    virtual void MinimizeToTray() = 0;
    virtual void RestoreFromTray() = 0;
    // Closes the main window and ends the event loop.
    virtual void CloseMainWindow() = 0;
};

// Whether the sound recorder program runs: the loop pauses for it. A process,
// not a window, so it is asked each time rather than holding the loop.
class TRecorderProbe
{
public:
    virtual ~TRecorderProbe() = default;
    virtual bool IsRecorderRunning() const = 0;
};

// What the loop and the main window have the other windows do. Whether they are
// up is not asked here: the windows that hold the loop say so in TLoopHolds.
class TOtherWindows
{
public:
    virtual ~TOtherWindows() = default;
    // The word wall's stop label: yellow while the loop is held, white otherwise.
    virtual void SetWordListStopHeld(bool held) = 0;
    // The word wall's speed panel and its word timer's interval, while it is open.
    virtual void ShowWordWallSpeed(const TSpeedInput &speeds, const QString &summary, int intervalMs) = 0;
    // Stops the word wall's timer and closes it.
    virtual void CloseWordList() = 0;
    // The list that comes on consolidation days (12 mid-week, 13 end of week,
    // 14 end of month).
    virtual void OpenConsolidationList(int kind) = 0;
    // The first-run splash.
    virtual void ShowWelcome() = 0;
    // The lesson's progress written after a word was learned.
    virtual void UpdateLessonProgress() = 0;
    // The sound store was opened anew on the accent's file (an accent chosen, a
    // sound pack put in place): what shows which words have a sound reads it again.
    virtual void SoundStoreReopened() = 0;
};

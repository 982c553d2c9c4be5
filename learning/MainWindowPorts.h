#pragma once

#include "learning/DisplayModes.h"
#include "learning/LoopSpeed.h"
#include "learning/Notices.h"
#include "storage/NodeRec.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

// The windows and services the main window's start-up, learning loop and
// shut-down talk to. The logic classes hold references to these interfaces;
// the windows in ui/ implement them, and tests put recording stand-ins in
// their place. Where a window is not built yet, a stand-in of StandIns.h
// shows nothing but keeps the data side effects its callers rely on.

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

// The floating word card.
class TWordCard
{
public:
    virtual ~TWordCard() = default;
    virtual bool IsVisible() const = 0;
    // Shows the card on top; showing takes the next word of today's list and
    // presents it in its display mode.
    virtual void ShowNextWord() = 0;
    // Shows the given word in full; no timer starts and no sound plays.
    virtual void ShowWordFull(const TNodeRec &word) = 0;
    // The timer that ends the card's display.
    virtual void SetDisplayTimerEnabled(bool enabled) = 0;
    // Ends the display at once (the display timer set to 1 ms and enabled).
    virtual void EndDisplayNow() = 0;
    // Fades the card in (it stays up until told otherwise).
    virtual void FadeIn() = 0;
    // Centres the card on the work area, above the others without taking the focus.
    virtual void CentreOnWorkArea() = 0;
    // The card's place and colour (the control bar sits over it).
    virtual QRect Geometry() const = 0;
    virtual QColor Color() const = 0;
};

// The floating control bar over the card.
class TControlBar
{
public:
    virtual ~TControlBar() = default;
    virtual bool IsVisible() const = 0;
    // Shows the bar over (or, without room above, under) the card, at its left,
    // in its colour, with the love image for a word not loved yet (unlove for a
    // loved one); returns the bar's width.
    virtual int ShowOver(const QRect &card, const QColor &color, bool wordLoved) = 0;
    virtual void Hide() = 0;
    // Plays the word on the card once more.
    virtual void PlayCurrentWord() = 0;
    // The bar's repeat-play timer and its play/stop images.
    virtual bool IsRepeating() const = 0;
    virtual void StopRepeatTimer() = 0; // timer off, its interval back to 1000 ms
    virtual void ShowStopped() = 0;     // the play image instead of the stop image
    virtual void StartRepeating() = 0;  // plays the word, timer on, stop image shown
    // Starts the repeat timer and shows the stop image, without playing now.
    virtual void StartRepeatTimer() = 0;
    // The bar's close action (it also ends the card's display).
    virtual void Close() = 0;
    // Fades out and closes the bar alone.
    virtual void FadeOutAndClose() = 0;
};

// Word sounds.
class TWordSound
{
public:
    virtual ~TWordSound() = default;
    virtual void InitAudio() = 0;
    // Plays the word's sound in the given accent; the sound's length in
    // milliseconds, 0 when nothing plays.
    virtual qint64 PlayWordSound(qint32 id, const QString &accent) = 0;
    // Plays an mp3 file directly; its length in milliseconds, 0 when it does not open.
    virtual qint64 PlaySoundFile(const QString &path) = 0;
    virtual bool IsSoundPlaying() const = 0;
    virtual void StopSound() = 0;
    // Deletes the temporary sound files already played (nothing while one plays).
    virtual void DeletePlayedSoundFiles() = 0;
    // The next play of the current word asks the server even when the word is
    // not flagged for a look-up.
    virtual void ForceSoundFetch() = 0;
};

// The step window and the step-completion window.
class TStepWindows
{
public:
    virtual ~TStepWindows() = default;
    // Shows the step window, where the user starts (when not started yet).
    virtual void ShowStepWindow() = 0;
    virtual void HideStepWindow() = 0;
    virtual bool IsStepWindowVisible() const = 0;
    virtual bool IsStartPanelVisible() const = 0; // the step window's start button
    virtual void ClickStart() = 0;                // the step window's start
    virtual void ResetStepPanelColors() = 0;
    // Places the step window at the bottom right of the work area (visible part
    // or off screen) and hides the chooser panels; used at start in tray mode.
    virtual void PlaceForTrayStart(bool startButtonShown, bool firstRun) = 0;
    virtual void MoveStepWindowOffScreen() = 0;
    // Where the step window is on the screen (empty while it has no place).
    virtual QRect StepWindowGeometry() const = 0;
    // Its hearing panel shows (the notice pop-up sits lower without it).
    virtual bool IsHearingPanelVisible() const = 0;
    // Moves it to the place with its four step panels (learn, practise, test,
    // review) shown.
    virtual void PlaceStepWindow(QPoint topLeft) = 0;
    // Stay-on-top or a normal window; either way brought to the front.
    virtual void StyleStepWindow(bool stayOnTop) = 0;
    // The mouse rests on the step button: the start countdown stops; released,
    // it goes on.
    virtual void HoldCountDown(bool held) = 0;
    // In tray mode, under the step button: the start label reads "1" and the
    // start panel hides.
    virtual void ShowTrayStart() = 0;

    virtual bool CompletionExists() const = 0;
    // Makes the completion window on first use; making it opens the lesson's
    // word store, which the reviewing step's queries rely on.
    virtual void EnsureCompletion() = 0;
    virtual bool IsCompletionVisible() const = 0;
    virtual void SetAllLearned(bool allLearned) = 0;
    // Shows the completion window (its show step runs every time).
    virtual void ShowLearnDone() = 0;
    // The end of the learn list: only "learn again" and "learn more" offered.
    virtual void OfferLearnAgainOrMore() = 0;
    // The completion window's learn-again action.
    virtual void LearnAgain() = 0;
};

// Exercises.
class TExercises
{
public:
    virtual ~TExercises() = default;
    virtual void StopPractise() = 0;
    virtual void StopTesting() = 0;
    // Starts the automatic one-question test; false when no word is left for it.
    virtual bool StartAutoTest() = 0;
    // The score pop-up for the last result (LastScore).
    virtual void ShowScore() = 0;
    // The quiz window waits for typed input.
    virtual bool IsTypingQuizVisible() const = 0;
};

// The other windows that hold the loop while they are up.
class TOtherWindows
{
public:
    virtual ~TOtherWindows() = default;
    virtual bool IsWordListOpen() const = 0;        // the word wall
    virtual bool IsListOpen() const = 0;            // the word table
    virtual bool IsStatisticsVisible() const = 0;
    virtual bool IsStartWindowVisible() const = 0;
    virtual bool IsLessonManagerVisible() const = 0;
    virtual bool IsWordEditorVisible() const = 0;
    // The sound recorder program runs (the loop pauses for it).
    virtual bool IsRecorderRunning() const = 0;
    // The word wall's stop label: yellow while the loop is held, white otherwise.
    virtual void SetWordListStopHeld(bool held) = 0;
    // Stops the word wall's timer and closes it.
    virtual void CloseWordList() = 0;
    // The list that comes on consolidation days (12 mid-week, 13 end of week,
    // 14 end of month).
    virtual void OpenConsolidationList(int kind) = 0;
    // The first-run splash.
    virtual void ShowWelcome() = 0;
    // The lesson's progress written after a word was learned.
    virtual void UpdateLessonProgress() = 0;
};

// The once-a-day exchange with the maker's server; false holds the loop.
class TDailyExchange
{
public:
    virtual ~TDailyExchange() = default;
    virtual bool RunDailySync() = 0;
};

// Everything the main window's logic reaches outside itself.
struct TMainWindowPorts
{
    TMainPanel &Panel;
    TWordCard &Card;
    TControlBar &ControlBar;
    TWordSound &Sound;
    TStepWindows &Steps;
    TExercises &Exercises;
    TOtherWindows &Windows;
    TDailyExchange &Exchange;
    TNotices &Notices;
    TDisplayModeObserver &ModeLabel;
};

// The two windows that show a word list: the word wall, which reads the list aloud, and
// the searchable word table. Each reads the session's CurrentListIds when shown.
class TWordListWindows
{
public:
    virtual ~TWordListWindows() = default;
    virtual bool IsWordWallOpen() const = 0;
    // Stops the word wall's timer and closes it.
    virtual void CloseWordWall() = 0;
    // Makes the word wall when it does not exist yet.
    virtual void EnsureWordWall() = 0;
    // Writes the wall's ListKind and shows it in front.
    virtual void ShowWordWall(int kind) = 0;
    // The match view's values of the pasted-text list.
    virtual void SetMatch(int percent, const QString &html) = 0;
    virtual bool IsWordTableOpen() const = 0;
    virtual void CloseWordTable() = 0;
    // Makes the word table when it does not exist yet.
    virtual void EnsureWordTable() = 0;
    // Writes the table's ListKind and shows it in front.
    virtual void ShowWordTable(int kind) = 0;
    // Writes the wall's ListKind (the table's list goes to the wall with it).
    virtual void SetWordWallKind(int kind) = 0;
    // The help bubble of the topic (12 word wall, 13 loved words).
    virtual void ShowHelpTopic(int topic) = 0;
};

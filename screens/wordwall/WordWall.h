#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "screens/panel/LoopHolds.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/panel/PanelControls.h"
#include "screens/wordwall/WordWallLayout.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class TLearningLoop;

// One word's label on the wall, as its window makes it.
struct TWallWord
{
    int Serial = 0;   // the label's number, never given twice while the wall lives
    qint32 Id = -1;   // the word
    QString Text;     // the whole text (the window may elide it to Place's width)
    QRect Place;      // screen pixels
    TWallWordColors Colors;
    int FontSize = 0;
    QString Hint;     // the word's details
};

// What the wall's logic asks of its window.
class TWordWallView
{
public:
    virtual ~TWordWallView() = default;
    // The window over the work area, in front; and hidden again.
    virtual void ShowWall() = 0;
    virtual void HideWall() = 0;
    virtual QRect WorkArea() const = 0;
    virtual QPoint CursorPos() const = 0;
    // The wall's own controls, by name.
    virtual void ApplyLooks(const TPanelLooks &looks) = 0;
    // The size of a word's label for the text in the font size, no wider than
    // maxWidth (a longer text is elided).
    virtual QSize MeasureWord(const QString &text, int fontSize, int maxWidth) const = 0;
    // Makes the label and shows it.
    virtual void PlaceWord(const TWallWord &word) = 0;
    virtual void HideWord(int serial) = 0;
    virtual void RecolorWord(int serial, const TWallWordColors &colors) = 0;
    // Frees every word label.
    virtual void FreeWords() = 0;
    // How long a hint stays.
    virtual void SetHintPause(int milliseconds) = 0;
    // The match view goes with the wall.
    virtual void HideMatchView() = 0;
};

// The control bar as the wall uses it over a hovered word.
class TWallControlBar
{
public:
    virtual ~TWallControlBar() = default;
    virtual bool IsBarVisible() const = 0;
    // Shows the bar at the place (screen pixels) in the colour, with the love
    // image for a word not loved (unlove for a loved one); the close and anchor
    // images hidden.
    virtual void ShowOverWallWord(const QRect &place, const QColor &color, bool loved) = 0;
    virtual void HideBar() = 0;
    // The repeat-play timer off.
    virtual void StopRepeatTimer() = 0;
};

// What the wall calls beyond the ports: each may be left empty.
struct TWordWallLinks
{
    std::function<void()> RefreshStatistics; // the statistics window, when it is visible
    std::function<void()> HideHelp;          // the help bubble
    std::function<void()> StartRecorder;     // the record panel
    std::function<void()> MainClose;         // the main window's close (which closes the wall)
};

// The word wall: reads CurrentListIds aloud on a full-screen page of word
// labels, page by page, each word pronounced (above 300 ms per word) and
// waited for; pause and play, restart (F5), random order and repeat, meanings,
// hiding learned words, learned marks by a double click (or N on the hovered
// word), a click plays a word, and the control bar over a hovered word.
//
// The waits of the wall are timers, never event-pumping waits: a full page
// stays 5 s (the page hold) and a repeated pass begins 10 s after the last
// (the repeat wait). Each belongs to the pass it was started in: a restart or
// a close starts a new pass, and a hold of an older pass does nothing when it
// fires. While a hold is pending the word timer stays off, whoever asks for it.
class TWordWall
{
public:
    TWordWall(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop, TLoopHolds &holds,
              TWordWallView &view, TWallControlBar &bar, TWordWallLinks links = {});
    ~TWordWall();
    TWordWall(const TWordWall &) = delete;
    TWordWall &operator=(const TWordWall &) = delete;

    // --- Opening and closing ------------------------------------------------------------
    // Writes ListKind and shows the wall in front: the first word at once.
    void Open(int kind);
    // The word timer off and the wall closed (nothing when it is not open).
    void Close();
    bool IsOpen() const { return FHold.IsTaken(); }
    int ListKind() const { return FListKind; }
    void SetListKind(int kind) { FListKind = kind; }
    // The pasted text's report: the percentage shows at the next opening only;
    // the report stays until the wall closes.
    void SetMatch(int percent, const QString &html);
    const QString &MatchHtml() const { return FMatchHtml; }
    // The text of the match panel's percentage, as shown.
    const QString &MatchPercentText() const { return FMatchPercentText; }

    // --- The steps ----------------------------------------------------------------------
    // One step of the wall: the next word placed, or the end of the list.
    void PlaceNextWord();
    // The pass from its start: counters, labels freed, play on, shuffled when random.
    void Restart();
    void TimerWordTimer();
    void TimerControlTimer();

    // --- Keys: the window's and the hot keys' one path ------------------------------------
    // F5: the pass from its start, when the wall is open.
    void PressF5();
    // Esc on the wall: the wall closes.
    void PressEsc();
    // N: the learned mark of the hovered (or last placed) word toggled.
    void ToggleHoveredLearned();

    // --- Controls -----------------------------------------------------------------------
    void PlayClick();
    void StopClick();
    void RandomClick();
    void RepeatClick();
    // The option boxes as they are now.
    void ShowMeaningToggled(bool checked);
    void HideLearnedToggled(bool checked);
    void RecordClick();
    void CloseClick();

    // --- Words --------------------------------------------------------------------------
    void WordClick(int serial);
    void WordRightPress();
    void WordDblClick(int serial);
    void WordMouseEnter(int serial);
    void WordMouseLeave();

    // --- What the loop, the bar and the speeds ask --------------------------------------
    // The stop label yellow while the loop holds, white otherwise.
    void SetStopHeld(bool held);
    // The bar's hover: the word timer (never during a hold or a pause) and the
    // control timer.
    void SetTimersEnabled(bool wordTimer, bool controlTimer);
    // The bar's love toggle: the hovered word takes the colours; its new
    // background (invalid when no hovered word is on the page).
    QColor RecolorHoveredWord(const TLoveColors &colors);
    // The wall's speed panel and its word timer's interval.
    void ShowSpeed(const TSpeedInput &speeds, const QString &summary, int intervalMs);

    // --- State --------------------------------------------------------------------------
    bool Playing() const { return FPlaying; }
    qsizetype NextIndex() const { return FNextIndex; }
    int HiddenCount() const { return FHiddenCount; }
    bool ListShownToEnd() const { return FListShownToEnd; }
    bool QuickRelayout() const { return FQuickRelayout; }
    const TWallCursor &Cursor() const { return FCursor; }
    // The word the bar and N act on; -1 for none.
    qint32 HoverId() const { return FHoverId; }
    // The labels of the page on screen (hidden ones left out).
    QList<TWallWord> PageWords() const;
    // A page hold or a repeat wait is pending.
    bool HoldPending() const;
    TTimer &TimerWord() { return *FTimerWord; }
    TTimer &TimerControl() { return *FTimerControl; }
    TTimer &PageHoldTimer() { return *FPageHold; }
    TTimer &RepeatWaitTimer() { return *FRepeatWait; }

private:
    struct TPageWord
    {
        TWallWord Word;
        bool Learned = false;
        bool Hidden = false;
    };

    void FormShow();
    void FormClose();
    void EndOfPass();
    void PageHoldEnded();
    void RepeatWaitEnded();
    void ClearPage();
    // Turns the word timer on unless a hold is pending, play is off or the wall is closed.
    void ResumeWordTimer();
    void StopHolds();
    void UpdateRandomIcon();
    void UpdateRepeatIcon();
    void UpdateControlHints();
    void ShowCounters();
    void ToggleLearned(qint32 id, const QString &labelText, int serial);
    // The hovered word goes with its label.
    void ForgetHoveredWord();
    TPageWord *FindWord(int serial);
    int ReadInterval();

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
    TLoopHolds &FHolds;
    TWordWallView &FView;
    TWallControlBar &FBar;
    const TWordWallLinks FLinks;

    std::unique_ptr<TTimer> FTimerWord;
    std::unique_ptr<TTimer> FTimerControl;
    std::unique_ptr<TTimer> FPageHold;
    std::unique_ptr<TTimer> FRepeatWait;
    std::unique_ptr<TTimer> FCloseLater;
    TLoopHolds::THold FHold;

    int FListKind = 0;
    bool FPlaying = true;
    bool FListShownToEnd = false;
    bool FQuickRelayout = false;
    QString FMatchHtml;
    int FMatchPercent = 0;
    QString FMatchPercentText;

    qsizetype FNextIndex = 0;
    int FHiddenCount = 0;
    TWallCursor FCursor;
    // The pass in force: a restart or a close starts a new one.
    quint64 FPass = 0;
    quint64 FPageHoldPass = 0;
    quint64 FRepeatWaitPass = 0;
    // The page hold ended: the page clears before the next word.
    bool FPageClearDue = false;
    // The repeat wait ended while paused: play starts the pass again.
    bool FRestartDue = false;
    bool FIntervalFloorLogged = false;

    QList<TPageWord> FPage;
    int FNextSerial = 0;
    qint32 FHoverId = -1;
    QString FHoverText;
    int FHoverSerial = -1;
    QPoint FLastCursorPos;
};

#pragma once

#include "screens/card/WordCardPlan.h"
#include "screens/panel/PanelLayout.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The rules of the word wall's layout, colours, captions and control panels:
// plain functions, no widgets, no settings written.

namespace WordWallMetrics {
inline constexpr int WordGap = 15;        // between two words of a row, and between rows
inline constexpr int FirstRowLeft = 0;    // a page's first word stands one gap from the left
inline constexpr int NewRowLeft = 30;     // later rows begin 30 pixels from the left
inline constexpr int BottomMargin = 80;   // a page is full this close to the work area's bottom
inline constexpr int RightMargin = 15;    // the widest label still ends this far from the right edge
inline constexpr int PageHoldMs = 5000;   // a full page stays this long
inline constexpr int RepeatWaitMs = 10000; // the pause before a repeated pass
inline constexpr int QuickRelayoutMs = 20; // one word of the quick re-placing
inline constexpr int SilentIntervalMs = 300; // no sound at or below this interval
inline constexpr int MinIntervalMs = 10;  // the word timer never runs faster
inline constexpr int ControlTimerMs = 200; // the bar hides this long after a leave
inline constexpr int HintPauseMs = 20000; // a word's hint stays this long
inline constexpr int BarMinWidth = 40;    // the control bar over a word
} // namespace WordWallMetrics

// Where the next word goes on the page: the row and the right end of the last
// word placed, in pixels from the work area's top left.
struct TWallCursor
{
    int RowIndex = 0;
    int LastLabelLeft = 0;
    int LastLabelWidth = 0;
    friend bool operator==(const TWallCursor &, const TWallCursor &) = default;
};

struct TWallPlacement
{
    QPoint TopLeft;      // in the work area's pixels
    bool NewRow = false; // the word did not fit after the last one
    bool PageFull = false; // the page holds no further row: it stays, then clears
    TWallCursor Next;    // the cursor after this word
};

// Places one label of the given size after the cursor. A label starts a new
// row when it would end at or past the work area's right edge, the gap before
// it included; the row's top is (row + 1) x (label height + gap). The page is
// full when less than 80 pixels stay under the label.
TWallPlacement PlaceWallLabel(const TWallCursor &cursor, QSize label, QSize workArea);

// The widest a word's label may be on a work area this wide: a label that
// starts a new row still ends inside the screen. Wider texts are elided.
int MaxWallLabelWidth(int workAreaWidth);

// The label's text: " " + title, with the meaning (its "(be)" mark removed)
// after ": " when meanings are shown, then " ".
QString WallLabelText(const QString &title, const QString &meaning, bool showMeaning);

struct TWallWordColors
{
    QColor Background;
    QColor Text;
    friend bool operator==(const TWallWordColors &, const TWallWordColors &) = default;
};
// A word's colours as the wall places it. Theme "S": "1089bc" with white text;
// learned "e7e7e7" with black text; loved "3f4f73", its text yellow when it is
// also learned. Any other theme: the word colours, the learned ones, and the
// loved ones over those. A theme colour that is no colour raises EConvertError.
TWallWordColors WallWordColors(const TThemeColors &theme, bool learned, bool loved);

// The lists of learned words cannot hide learned words: learned today (1),
// learned (4) and the consolidation lists (12, 13, 14).
bool CanHideLearned(int kind);

// The control bar over a hovered word: at the word's left, its top one bar
// height above the word, or right under the word when that top would be 0 or
// less; 40 pixels wide, or as wide as a wider word. Screen pixels.
QRect WallBarPlace(const QRect &label, int barHeight);

// --- Captions and counters ----------------------------------------------------------------

// The number panel: words shown so far and words in the list, both less the
// learned words skipped in this pass.
struct TWallCounters
{
    QString Number;
    QString Total;
};
TWallCounters WallCounters(qsizetype nextIndex, qsizetype count, int hiddenCount);

// The hide-learned panel's caption and width.
struct TWallHideCaption
{
    QString Caption;
    int Width = 0;
};
// While a pass skips learned words: "Ẩn từ đã nhớ (n)", 135 wide.
TWallHideCaption HidingCaption(int hiddenCount);
// At the end of a pass: "Ẩn đã nhớ" 79 wide with none skipped, else "Ẩn đã nhớ (n)" 115 wide.
TWallHideCaption EndOfPassHideCaption(int hiddenCount);

// --- The wall's controls --------------------------------------------------------------------

// Controls are named as the wall's widgets. The panels of its row:
inline constexpr char WallControlStrip[] = "PanelWordListControl";
inline constexpr char WallSpeedPanel[] = "PanelSpeed";
inline constexpr char WallNumberPanel[] = "PanelWordListNumWord";
inline constexpr char WallRecordPanel[] = "PanelRecord";
inline constexpr char WallExitPanel[] = "PanelExit";
inline constexpr char WallShowMeaningPanel[] = "PanelShowMeaning";
inline constexpr char WallHideLearnedPanel[] = "PanelHideLearned";
inline constexpr char WallMatchPanel[] = "PanelWordListPercentMatch";

// The fixed looks of the wall's controls, set when the window is made.
TPanelLooks WallFixedLooks();
// Play or pause: the play label while paused, the stop label while playing.
TPanelLooks WallPlayLooks(bool playing);
// The strip's hint (unless a pass was shown to its end) and the exit's hint.
TPanelLooks WallControlHintLooks(bool playing, bool shownToEnd);
// The strip's hint after a pass shown to its end.
TPanelLooks WallShownToEndHintLooks();
TPanelLooks WallRandomLooks(bool random);
TPanelLooks WallRepeatLooks(bool repeat);
TPanelLooks WallCounterLooks(const TWallCounters &counters);
TPanelLooks WallHideCaptionLooks(const TWallHideCaption &caption);
// The two option boxes; the hide box unticked and its panel hidden for a list
// that cannot hide learned words.
TPanelLooks WallOptionLooks(bool showMeaning, bool hideLearned, bool canHideLearned);
// The match panel with the percentage, or hidden.
TPanelLooks WallMatchLooks(int percent);
// The stop label's text: yellow while the loop is held, white otherwise.
TPanelLooks WallStopHeldLooks(bool held);
// The wall's speed panel: the divisor in fast mode, the interval (blue) in
// normal mode, each at its left for its length; the summary as the panel's hint.
TPanelLooks WallSpeedLooks(const TSpeedInput &speeds, const QString &summary);
// The hover looks of the wall's controls; empty for a control without any.
TPanelLooks WallHoverLooks(const QString &control, bool entering);

// The sizes the wall's row is placed by.
struct TWallRowSizes
{
    QSize Strip, Speed, Number, Record, Exit, ShowMeaning, HideLearned, Match;
};
// Where the wall's panels go, in screen pixels, over the main panel's
// container: the strip at the container's bottom left; the speed, number,
// record and exit panels in a row to its right, 6 pixels apart (the record
// panel at the speed panel's left + 2 x (strip width + 6)); the show-meaning
// panel 5 pixels above the strip at the container's left, the hide-learned
// panel 116 pixels to its right; the match panel at the strip's top, 40
// pixels left of the container, or, with the panel at the left
// (ControlPanelPosition other than "M"), 40 pixels right of the exit panel.
QHash<QString, QRect> WallRowPlaces(const QRect &container, const TWallRowSizes &sizes, const QString &panelPosition);

// --- The match view ---------------------------------------------------------------------------

// "<percent>%" + " (Số liệu chỉ mang tính chất tham khảo)".
QString MatchViewCaption(const QString &percentText);
// The page around the report (every line feed a "<br />"); "Không có dữ liệu"
// as a heading when there is none.
QString MatchViewPage(const QString &reportHtml);
// The view's top left: at the match panel's left, its bottom 10 pixels above the panel.
QPoint MatchViewPlace(const QRect &matchPanel, QSize view);

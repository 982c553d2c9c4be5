#pragma once

#include "base/Notices.h"
#include "learning/LoopSpeed.h"
#include "storage/SettingRanges.h"
#include "screens/card/WordCardPlan.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

// The rules behind the main panel's speed and display controls, the display
// and auto-type windows and the control bar over the card: plain functions,
// no widgets, no settings written.

enum class TMouseButton { Left, Right, Middle };

// --- Speed numbers ----------------------------------------------------------------------------

// The numbers a click changes: the panel's divisor, display time and interval,
// and the word wall's interval and divisor.
enum class TSpeedLabel { Divisor, DisplayTime, Interval, WallInterval, WallDivisor };

struct TNumberBounds
{
    int Minimum = 1;
    int Maximum = 99;
    int LeftShort = 5; // the label's left for a one-character number
    int LeftLong = 1;  // for a longer one
};
TNumberBounds SpeedLabelBounds(TSpeedLabel label);

// Left button + 1, right button - 1, middle unchanged; then held to min..max.
int AdjustNumber(int value, TMouseButton button, int minimum, int maximum);
// A label's number; a text that is no number reads as the minimum.
int LabelNumber(const QString &text, int minimum);
// The label's left for its text.
int SpeedLabelLeft(TSpeedLabel label, const QString &text);
bool IsDivisorLabel(TSpeedLabel label);
// The key a label writes in the context (the wall's labels always write the wall's keys).
QString SpeedLabelKey(TSpeedLabel label, TSpeedContext context);
// SpeedLearn, SpeedReview or SpeedWordListing.
QString SpeedModeKey(TSpeedContext context);
// The speed-mode toggle: anything but "N" becomes "N", "N" becomes "F".
QString ToggledSpeedMode(const QString &stored);

// --- Delay of the second part -----------------------------------------------------------------

inline constexpr int MaxDelaySeconds = DelayRange.Max;

struct TDelayReading
{
    int Seconds = 0;
    bool OverLimit = false; // the stored number was above 60 and reads as 0
};
// A stored delay: above 60 reads 0 (flagged, the caller tells the user); a
// negative number or a text that is no number reads 0.
TDelayReading ReadDelay(const QString &stored);

// The panel's delay label is shown only for these two modes.
bool ModeHasDelay(const QString &mode);
// "EV": when the meaning comes; "VE": when the word comes; empty otherwise.
QString DelayHint(const QString &mode, int seconds);
// The display window's hint of the radio button "EV" or "VE".
QString DelayRadioHint(const QString &mode, int seconds);
// The error of a delay edit that holds no number from 0 to 60.
QString DelayRangeError(const QString &mode);
// The delay label's left: 74 for one character, else 64.
int DelayLabelLeft(const QString &text);

// --- Display window -----------------------------------------------------------------------------

// The six choices in the window's order: "A", "EV", "VE", "E", "V", "S".
QStringList DisplayChoices();
// A stored Display code that is none of the six reads "A".
QString ReadDisplayCode(const QString &stored);
// The caption label and radio hint of a choice (the automatic one before the
// step adapts it).
QString DisplayCaption(const QString &code);
QString DisplayRadioHint(const QString &code);
// The error when "S" is chosen without a sound store.
QString NoSoundStoreError();

struct TAutoChoiceLooks
{
    QString Caption;
    QString Hint;
    bool ConfigShown = false; // the settings image of the automatic cycle
};
TAutoChoiceLooks AutoChoiceLooks(bool learningStep);

inline constexpr int MinFontSize = FontSizeRange.Min;
inline constexpr int MaxFontSize = FontSizeRange.Max;
// A stored font size held to 8..99; a text that is no number reads 8.
int ReadFontSize(const QString &stored);

// --- Automatic modes --------------------------------------------------------------------------

// The five modes of the automatic cycle, in its order.
QStringList AutoModes();
// "Từ - Nghĩa", "Nghĩa - Từ", "Từ", "Nghĩa", "Chỉ nghe".
QString AutoModeLabel(const QString &mode);

struct TAutoModeChange
{
    bool Allowed = false;
    TNoticeKind Kind = TNoticeKind::Info;
    QString Text;
};
// One flag flipped, given the five flags as stored (in AutoModes order).
// Turning one off is refused when fewer than two would stay on; turning one
// on is always allowed, so a hand-edited file with fewer than two on can be
// mended from the window.
TAutoModeChange ChangeAutoMode(const QList<bool> &flags, int index);
inline constexpr char ReviewStepAutoWarning[] =
    "Lưu ý: Bạn đang ở chế độ Ôn.\r\nTùy biến phản xạ logic tự động sẽ được áp dụng khi Học.";

// --- Control bar ----------------------------------------------------------------------------

// "uk" for "us", "us" for anything else.
QString OtherAccent(const QString &accent);

enum class TLoveTarget { Card, WallWord };
struct TLoveColors
{
    QColor Background;
    std::optional<QColor> Text; // none: the fonts stay as they are
};
// The colours of the card or the hovered wall word after a love (loved true)
// or an unlove (loved false); learned tells a learned word on the wall.
TLoveColors LoveColors(const TThemeColors &theme, TLoveTarget target, bool loved, bool learned);

// Where the card goes after the bar was dragged: at the bar's left, its top
// just under the bar (2 pixels overlap).
QPoint CardPlaceUnderBar(const QRect &bar);

// The keys of the card's anchored place for a Step text: learning "1",
// reviewing "2"; no keys for any other step.
struct TPlaceKeys
{
    QString Left;
    QString Top;
    bool IsEmpty() const { return Left.isEmpty(); }
};
TPlaceKeys AnchorPlaceKeys(const QString &step);

// The hints of the bar's images: with the word wall open the hot keys are not
// named.
struct TBarHints
{
    QString Play, Stop, LoveNo, LoveYes, Edit, StopVorla, Lock, LockRemove, Close, Bar;
};
TBarHints ControlBarHints(bool wordWallOpen);
// The bar's width at least: its images side by side, with the close image in
// the learning and reviewing steps clear of the others (a narrow card gets a
// bar as wide as this, and is widened to it).
int ControlBarWidth(const QString &step);

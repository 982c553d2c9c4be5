#pragma once

#include "learning/LoopSpeed.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class TLessonStore;

// The rules of the main panel: which of its controls show for the activity of
// the moment, their colours, captions and hints, the counters, the hover looks,
// the window colour and where the panel and the step window go. The panel
// window applies what these functions return and decides nothing itself.
//
// Controls are named as the panel's widgets (their object names).

// What the panel is laid out for. Practising and testing share one layout.
enum class TPanelActivity { Learning, Reviewing, Practising, WordWall };

// Colours that are the desktop's rather than fixed ones: the panel window maps
// them to its palette.
inline constexpr char SystemWindowTextColor[] = "clWindowText";
inline constexpr char SystemInfoBackgroundColor[] = "clInfoBk";

// A change to one control; fields left unset keep what the control shows.
struct TControlLook
{
    std::optional<bool> Visible;
    std::optional<QString> Color;     // background, "rrggbb"
    std::optional<QString> FontColor; // text, "rrggbb" or a system colour above
    std::optional<QString> Caption;
    std::optional<QString> Hint;
    std::optional<int> Left; // inside the control's parent
    std::optional<int> Top;
    std::optional<int> Width;
    std::optional<bool> Checked; // a check box

    // The fields set in later replace these.
    void Merge(const TControlLook &later);
    friend bool operator==(const TControlLook &, const TControlLook &) = default;
};

// Changes to several controls, one look per control.
class TPanelLooks
{
public:
    // The look of the control, made empty on first use.
    TControlLook &operator[](const QString &control) { return FLooks[control]; }
    // nullptr when the looks leave the control alone.
    const TControlLook *Find(const QString &control) const;
    // Field by field, later wins.
    void Merge(const TPanelLooks &later);
    QStringList Controls() const { return FLooks.keys(); }
    bool IsEmpty() const { return FLooks.isEmpty(); }
    const QMap<QString, TControlLook> &Items() const { return FLooks; }

    void Show(const QString &control, bool visible = true) { FLooks[control].Visible = visible; }
    void Hide(const QString &control) { Show(control, false); }

private:
    QMap<QString, TControlLook> FLooks;
};

// What the layout depends on besides the sizes.
struct TPanelState
{
    TPanelActivity Activity = TPanelActivity::Learning;
    bool Playing = false;
    bool RandomVorla = true;
    bool Repeat = false;
    bool OnlyLoved = false;
    bool AutoPractise = false;
    bool AutoHearing = false;
    bool AutoSeeing = false;
    bool AutoTesting = false;
    // The counters as stored in the settings Loved, Learned and TotalWords.
    QString LovedCount = QStringLiteral("0");
    QString LearnedCount = QStringLiteral("0");
    QString TotalWords = QStringLiteral("0");
};

// The activity from the settings (Practising, Testing, Step) and the word wall.
TPanelActivity ReadPanelActivity(bool wordWallOpen);
// Everything of TPanelState from the settings.
TPanelState ReadPanelState(bool wordWallOpen);

// The sizes the layout places the exercise row and the test counter by.
struct TPanelMetrics
{
    int MainHeight = 0;         // PanelMain (the container's height)
    int ExerciseRowHeight = 0;  // the buttons of the exercise row
    // PanelWordMatch, PanelSeeing, PanelHearing, PanelTesting, PanelExit.
    QList<int> ExerciseWidths;
    QSize TestCounter;          // PanelTestWordNum
    int StepLeft = 0;           // PanelStep's place in the learning and reviewing steps
    int StepWidth = 0;
    int ConfigLeft = 0;         // PanelConfig, the column of buttons at the right
};

// The exercise word counter shows only while the exercise row does (a
// practice or a test the user started): the automatic test of the learning
// step keeps the speed block clear.
bool ShowsWordCounter(TPanelActivity activity);

// The exercise row in its order, left to right.
const QStringList &ExerciseRow();

// The fixed looks of the panel's controls, set once when the window is set up.
TPanelLooks FixedPanelLooks();

// The whole layout for the activity (ArrangeMainPanel): the counters, the
// toggles of the step and the blocks and buttons that show.
TPanelLooks ArrangedPanelLooks(const TPanelState &state, const TPanelMetrics &metrics);

// The counters. The loved-only images follow OnlyLoved in the reviewing step only.
TPanelLooks LovedCountLooks(const QString &count, bool reviewingStep, bool onlyLoved);
TPanelLooks LearnedCountLooks(const QString &count);
TPanelLooks TotalWordsLooks(const QString &count);
// The toggles of the panel.
TPanelLooks RandomIconLooks(bool random);
TPanelLooks RepeatIconLooks(bool repeat);
TPanelLooks SpeakerIconLooks(bool soundOn);
TPanelLooks PhoneticLooks(bool showPhonetic);
// The exercise chaining flags on their "a" labels.
TPanelLooks ExerciseFlagLooks(const TPanelState &state);

// The step button: "L" in the learning step, else "R".
QString StepCaption(bool learningStep);

// The display block: the Display code, the mode of the moment for "A", and the
// delay of the second part for "EV" and "VE".
TPanelLooks DisplayBlockLooks(const QString &display, const QString &modeNow, const QString &meaningAfter,
                              const QString &wordAfter);
// The speed block of the step in force (nothing for the word wall's speeds,
// which its own panel shows) and the summary as its hint.
TPanelLooks SpeedBlockLooks(const TSpeedInput &speeds, const QString &summary);

// The looks a control takes when the mouse enters or leaves it; empty for a
// control without hover looks.
TPanelLooks HoverLooks(const QString &control, bool entering, TPanelActivity activity);

// TotalWords, first counted from the lesson and stored when it reads "0". The
// lesson store is left open or closed as it was.
QString StoreTotalWords(TLessonStore &lesson);

// The window's colour (ApplyFormColor): the setting Color in the learning step
// and while practising or testing. A colour is shown, the window brought up
// first, unless the program waits in the tray for the user to start.
struct TFormColorInput
{
    bool LearningStep = true;
    bool PractisingOrTesting = false;
    QString Color;  // the setting, empty for none
    bool TrayMode = false;
    bool UserStarted = false;
};
struct TFormColorPlan
{
    QString Color;                // empty: the window is see-through
    bool RestoreFromTray = false; // bring the window up before filling it
};
TFormColorPlan FormColorPlan(const TFormColorInput &input);

// Where the panel goes on the work area: "M" centred at the bottom, anything
// else at the left, lifted by the taskbar's height.
QPoint ControlPanelPlace(const QString &position, const QRect &workArea, QSize panel, int taskbarHeight);
// A double click on the panel's head: "M" becomes "L", anything else "M".
QString NextControlPanelPosition(const QString &position);
// Writes NextControlPanelPosition of the setting ControlPanelPosition.
void ToggleControlPanelPosition();

// The step window right above the panel, at its left; with the word wall open
// it stands 30 pixels higher, clear of the wall's bar.
QPoint StepWindowPlace(const QRect &container, QSize stepWindow, bool wordWallOpen = false);

// The exercise word counter PanelTestWordNum in the container's coordinates:
// above the running exercise's own button (the test over PanelTesting, hearing
// over PanelHearing, seeing over PanelSeeing; matching at the left edge), its
// top two counter heights and 8 pixels above the container's bottom.
QPoint TestCounterPlace(int practiceType, const TPanelMetrics &metrics);

// Whether the step window stays on top: always while one of the windows it must
// stay above is up, otherwise exactly when the main window is coloured.
struct TStepStyleInput
{
    bool DisplayWindowVisible = false;
    bool NoticeVisible = false;
    bool CompletionVisible = false;
    bool PreferencesVisible = false;
    bool WindowColored = false;
};
bool StepWindowStaysOnTop(const TStepStyleInput &input);

// The step button under the mouse: the step window's countdown starts again on
// leaving only when the user has started or StartAutoRun is on.
bool StepLeaveRestartsCountDown(bool userStarted, bool startAutoRun);

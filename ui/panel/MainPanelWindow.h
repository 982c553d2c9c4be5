#pragma once

#include "learning/MainWindowState.h"
#include "screens/exercises/ExerciseControl.h"
#include "screens/notices/NoticePlacement.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowLife.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/panel/PanelLayout.h"
#include "screens/panel/SpeedControls.h"
#include "screens/wordlists/WordLists.h"
#include "screens/preferences/PreferencesWindows.h"
#include "ui/card/ControlBarWindow.h"
#include "ui/exercises/ExercisePanel.h"
#include "ui/exercises/StepWindows.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class TFormBackdrop;
class THelpTopics;
class TDisplayWindow;
class TListBanner;
class TNoticePopup;
class TProgramCommands;
class TStatisticsWindow;
class TWordEditorWindow;

// What the main window shows with and hands its events to, built around it.
struct TMainPanelLinks
{
    TMainWindowState &State;
    TNoticePopup &Notices;
    TStepWindowsUi &Steps;
    const TLoopHolds &Holds; // the windows that hold the loop while they are up
    TLearningLoop &Loop;
    TMainWindowLife &Life;
    TPanelControls &Controls;
    TExerciseControl &Exercises;
    TWordLists &Lists; // the counters and the list image open word lists
    TStatisticsWindow &Statistics; // the statistics image opens and closes it
    const TWordEditorWindow &WordEditor; // notices show above it while it is up
};

// The main window: the control panel (PanelContainer) at the bottom of the
// work area, its own small frameless window, and the tray icon. A full-screen
// backdrop behind it shows only while the window has a colour. It builds the
// widgets, hands every event to the logic classes and shows their state; the
// rules of the layout live in screens/panel/PanelLayout.h, the start-up, the loop
// and the shut-down in TMainWindowLife and TLearningLoop. The other windows
// reach it through the small interfaces it implements.
class TMainPanelWindow final : public QWidget,
                               public TMainPanel,
                               public TDisplayModeObserver,
                               public TPanelControlsView,
                               public TControlBarMainWindow,
                               public TExercisePanel,
                               public TExerciseIndicators
{
    Q_OBJECT

public:
    // The links are only stored: what they name may be built after the window.
    explicit TMainPanelWindow(const TMainPanelLinks &links);
    ~TMainPanelWindow() override;

    // Shows the panel (or only the tray icon) and runs the first-show step.
    void ShowMainWindow();

    // The list banner; nullptr before the first list title.
    TListBanner *ListBanner() const { return FListBanner.get(); }
    // The full-screen colour behind the panel; visible only while coloured.
    QWidget &Backdrop() const;

    // Where the notice pop-up goes.
    TNoticeAnchors NoticeAnchors() const;
    // The tray icon's menu (the panel's menu too), empty until the assembly
    // fills it.
    QMenu *TrayMenu() const { return PopupMenuTray; }

    // The preferences window the settings image opens (none until given).
    void SetPreferencesWindows(TPreferencesWindows &preferences) { FPreferences = &preferences; }
    // The commands the settings, statistics and record images run (none until given).
    void SetCommands(TProgramCommands &commands) { FCommands = &commands; }
    // The help bubble the layouts and the display window raise topics in (none until given).
    void SetHelpTopics(THelpTopics &help) { FHelp = &help; }
    // The width of the panel's main part (the preferences stand at its right).
    int MainPanelWidth() const;
    // The tray icon's balloon with the information icon; only while the icon shows.
    void ShowTrayBalloon(const QString &title, const QString &text);

    // TControlBarMainWindow
    bool IsFullScreenAppInFront() const override;
    void HideMainWindow() override { hide(); }

    // TExercisePanel
    QRect ContainerRect() const override { return geometry(); }
    bool IsMainWindowVisible() const override { return isVisible(); }
    void PopupTrayMenu() override { PopupMenu(); }
    void HideSoundOnlyBanner() override { ShowSoundOnlyBanner(false); }
    void PlaceStepWindowAbovePanel() override;

    // TExerciseIndicators (PanelTestWordNum, PanelElapse, the "a" labels)
    void ShowWordCounter(int number, int total, int type) override;
    void HideWordCounter() override;
    void ShowClock(bool visible, const QString &text) override;
    void ShowAutoFlag(int type, bool on) override;

    // TMainPanel
    void ShowPlayState(TPlayState state) override;
    void SetStepCaption(const QString &caption) override;
    void SetUpControls() override;
    void ArrangeMainPanel() override;
    void PlaceControlPanel() override;
    void ShowDisplayMode(const QString &display, const QString &mode) override;
    void ShowSpeed(const TSpeedInput &speeds, const QString &summary) override;
    void UpdateCounters() override;
    void ShowWordArrows(bool previousShown) override;
    void ShowListCaption(const QString &title) override;
    bool IsSystemTrayAvailable() const override;
    void ShowTrayIcon(bool visible) override;
    void MinimizeToTray() override;
    void RestoreFromTray() override;
    void CloseMainWindow() override;

    // Pieces of the layout, also run alone after a change.
    void UpdateStepCaption();
    void UpdateLovedCount();
    void UpdateLearnedCount();
    void UpdateTotalWords();
    void ApplyFormColor();
    // The step window above the panel, and whether it stays on top.
    void ShowStepWindow();
    void ApplyStepWindowStyle();
    // Double click on the panel's head: the panel moves to the other place.
    void PanelHeadDblClick();

    bool IsStatusOpen() const;
    // The window's colour ("rrggbb"), empty while it is see-through.
    QString WindowColor() const { return FWindowColor; }

    // TDisplayModeObserver
    void DisplayModeChanged(const QString &mode) override;

    // The display window; nullptr before its first use.
    TDisplayWindow *DisplayWindow() const { return FFormDisplay.get(); }
    // The display-mode window reads its settings again when it is up.
    void ReloadDisplayWindow();
    // The display label: opens or closes the display window.
    void LabelDisplayClick();
    // The sound-only banner above the panel; nullptr before it first showed.
    QWidget *SoundOnlyBanner() const;

    // TPanelControlsView
    void ShowSoundOnlyBanner(bool shown) override;
    void ShowSpeakerState(bool soundOn) override;
    void ShowRepeatState(bool repeat) override;
    void ShowRandomState(bool random) override;
    void ShowDelayInDisplayWindow(const QString &mode, int seconds) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct TColors
    {
        QString Background; // "rrggbb", empty for none
        QString Text;       // "rrggbb" or a system colour of PanelLayout.h

        bool operator==(const TColors &) const = default;
    };

    void BuildPanel();
    // A press on one of the panel's speed, delay, display or toggle controls;
    // false for any other control.
    bool PanelControlPress(QObject *watched, const QMouseEvent *mouse);
    QLabel *AddControl(QWidget *parent, const QString &name, const QRect &place, const QString &caption = {},
                       int points = 9, bool bold = false);
    QLabel *AddImage(QWidget *parent, const QString &name, const QRect &place, const QString &glyph,
                     const QString &color, int points = 14);
    void Register(QWidget *control);
    void ApplyLooks(const TPanelLooks &looks);
    void SetColors(QWidget *control, const TColors &colors);
    QString CssColor(const QString &color) const;
    void CentreCounter(QLabel *label, const QWidget *box, std::optional<int> top);
    TPanelMetrics Metrics() const;
    TPanelActivity Activity() const;
    void UpdateMask();
    void ShowBackdrop();
    void Hover(QObject *watched, bool entering);
    void PopupMenu();

    // A click on the exercise row, its "a" labels or the step button; false for
    // any other control.
    bool ExerciseClick(const QString &name);

    TMainPanelLinks FLinks;
    TPreferencesWindows *FPreferences = nullptr;
    TProgramCommands *FCommands = nullptr;
    THelpTopics *FHelp = nullptr;
    std::unique_ptr<TListBanner> FListBanner;
    std::unique_ptr<TFormBackdrop> FBackdrop;
    std::unique_ptr<TDisplayWindow> FFormDisplay;
    std::unique_ptr<QLabel> FSoundOnlyBanner;

    // Every named control of the panel, by name, with its colours.
    QHash<QString, QWidget *> FControls;
    QHash<QWidget *, TColors> FColors;
    QLabel *PanelMain = nullptr;
    QLabel *PanelHead = nullptr;
    QLabel *PanelStep = nullptr;
    QLabel *PanelControl = nullptr;
    QLabel *PanelConfig = nullptr;
    QLabel *PanelLoved = nullptr;
    QLabel *PanelStat = nullptr;
    QLabel *PanelTestWordNum = nullptr;
    QLabel *LabelLoved_Count = nullptr;
    QLabel *LabelLearned_Count = nullptr;
    QLabel *LabelTotalWords = nullptr;
    QLabel *LabelMode = nullptr;
    QLabel *LabelLeft = nullptr;
    QLabel *LabelRight = nullptr;
    QCheckBox *CheckBoxShowPhonetic = nullptr;
    QSystemTrayIcon *TrayIcon1 = nullptr;
    QMenu *PopupMenuTray = nullptr;
    QString FWindowColor;
    bool FClosed = false;
    int FShownPlayState = -1;
};

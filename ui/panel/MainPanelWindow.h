#pragma once

#include "base/ExceptionHooks.h"
#include "content/LessonArchiveImport.h"
#include "content/LessonBackup.h"
#include "content/ServerExchange.h"
#include "content/WordSound.h"
#include "learning/MainWindowState.h"
#include "platform/SdlAudioLibrary.h"
#include "screens/lessons/LessonSwitch.h"
#include "screens/notices/NoticePlacement.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowLife.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/panel/PanelLayout.h"
#include "screens/panel/ProcessRecorderProbe.h"
#include "screens/panel/SpeedControls.h"
#include "screens/panel/StandIns.h"
#include "screens/wordlists/WordLists.h"
#include "ui/card/ControlBarWindow.h"
#include "ui/card/WordCardWindow.h"
#include "ui/exercises/AnswerKeyFilter.h"
#include "ui/exercises/ExerciseWindows.h"
#include "ui/exercises/MatchCardWindow.h"
#include "ui/exercises/StepWindows.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class TFormBackdrop;
class TDisplayWindow;
class TListBanner;
class TNoticePopup;
class TPanelStepWindows;

// The main window: the control panel (PanelContainer) at the bottom of the
// work area, its own small frameless window, and the tray icon. A full-screen
// backdrop behind it shows only while the window has a colour. It builds the
// widgets, hands every event to the logic classes and shows their state; the
// rules of the layout live in screens/panel/PanelLayout.h, the start-up, the loop
// and the shut-down in TMainWindowLife and TLearningLoop.
class TMainPanelWindow final : public QWidget, public TMainPanel, public TDisplayModeObserver, public TPanelControlsView
{
    Q_OBJECT

public:
    explicit TMainPanelWindow(TExceptionHooks &hooks, const TRecorderProbe &recorder = ProcessRecorderProbe());
    ~TMainPanelWindow() override;

    // Audio start and start-up; false when start-up failed (the caller ends
    // the process after the error box).
    bool FormCreate();
    // Shows the panel (or only the tray icon) and runs the first-show step.
    void ShowMainWindow();

    TLearningLoop &Loop() { return *FLoop; }
    TMainWindowLife &Life() { return *FLife; }
    TMainWindowState &State() { return FState; }
    // The windows that hold the learning loop while they are up.
    TLoopHolds &LoopHolds() { return FHolds; }
    // Switching, deleting, backing up and adding lessons.
    TLessonSwitch &Lessons() { return *FLessons; }
    TLessonBackup &LessonBackup() { return *FLessonBackup; }
    TLessonArchiveImport &LessonArchives() { return *FLessonArchives; }
    TExerciseControl &Exercises() { return *FExerciseControl; }
    TExerciseWindowsUi &ExerciseWindows() { return *FExerciseWindows; }
    TPractiseWordCards &PractiseCards() { return *FPractiseCards; }
    TStepWindowsUi &StepForms() { return *FStepForms; }
    TWordCardWindow &Card() { return *FCard; }
    TControlBarWindow &ControlBar() { return *FControlBar; }
    // The notice pop-up, every window's way to tell the user something.
    TNoticePopup &Notices() { return *FStatus; }
    // The list banner; nullptr before the first list title.
    TListBanner *ListBanner() const { return FListBanner.get(); }
    // The full-screen colour behind the panel; visible only while coloured.
    QWidget &Backdrop() const;

    // Another program covers the whole screen in front of us (the control bar
    // keeps out of its way); false where the window manager cannot tell.
    bool IsFullScreenAppInFront() const;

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

    // Parts of the layout, also run alone after a change.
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

    // The speed, delay and display controls and the toggles of the panel.
    TPanelControls &PanelControls() { return *FPanelControls; }
    // The display window; nullptr before its first use.
    TDisplayWindow *DisplayWindow() const { return FFormDisplay.get(); }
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
    };

    void BuildPanel();
    void ConnectControlBar();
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
    TNoticeAnchors NoticeAnchors() const;
    void PlaceStepWindowAbovePanel();
    void UpdateMask();
    void ShowBackdrop();
    void Hover(QObject *watched, bool entering);
    void PopupMenu();

    TMainWindowState FState;
    std::unique_ptr<TNoticePopup> FStatus;
    std::unique_ptr<TListBanner> FListBanner;
    std::unique_ptr<TFormBackdrop> FBackdrop;
    std::unique_ptr<TWordCardWindow> FCard;
    std::unique_ptr<TControlBarWindow> FControlBar;
    TSdlAudioLibrary FAudio;
    std::unique_ptr<TWordSoundPlayer> FSound;
    std::unique_ptr<TPanelStepWindows> FStepWindows;
    TLoopHolds FHolds;
    TStandInOtherWindows FWindows;
    std::unique_ptr<TServerExchange> FExchange;
    TStandInWordListWindows FWordListWindows;
    std::unique_ptr<TWordLists> FWordLists;
    std::unique_ptr<TStandInLessonViews> FLessonViews;
    std::unique_ptr<TLessonSwitch> FLessons;
    std::unique_ptr<TLessonBackup> FLessonBackup;
    std::unique_ptr<TLessonArchiveImport> FLessonArchives;
    std::unique_ptr<TMainWindowPorts> FPorts;
    std::unique_ptr<TLearningLoop> FLoop;
    std::unique_ptr<TMainWindowLife> FLife;
    std::unique_ptr<TPanelControls> FPanelControls;
    std::unique_ptr<TDisplayWindow> FFormDisplay;
    std::unique_ptr<QLabel> FSoundOnlyBanner;
    // --- Exercises and the step windows ---
    void ConnectExercises();
    // A click on the exercise row, its "a" labels or the step button; false for
    // any other control.
    bool ExerciseClick(const QString &name);
    std::unique_ptr<TExerciseWindowsUi> FExerciseWindows;
    std::unique_ptr<TStepWindowsUi> FStepForms;
    TExercisesHandle FExercises;
    std::unique_ptr<TStandInExerciseExtras> FExerciseExtras; // help topics and statistics
    std::unique_ptr<TPractiseWordCards> FPractiseCards;     // the drag-to-match cards
    std::unique_ptr<TExerciseControl> FExerciseControl;
    std::unique_ptr<TAnswerKeyFilter> FAnswerKeys;

    TExceptionHooks::TRegistration FHook;
    TExceptionHooks::TRegistration FCardHook;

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

#pragma once

#include "learning/ExceptionHooks.h"
#include "learning/LearningLoop.h"
#include "learning/MainWindowLife.h"
#include "learning/MainWindowPorts.h"
#include "learning/MainWindowState.h"
#include "learning/StandIns.h"

#include <QWidget>
#include <memory>

class QLabel;
class QMenu;
class QSystemTrayIcon;

// The main window: the small control panel at the bottom of the work area and
// the tray icon. It builds the widgets, hands every event to the logic
// classes and shows their state; the start-up, the loop and the shut-down
// live in TMainWindowLife and TLearningLoop.
class TMainForm final : public QWidget, public TMainPanel, public TDisplayModeObserver
{
    Q_OBJECT

public:
    explicit TMainForm(TExceptionHooks &hooks);
    ~TMainForm() override;

    // Audio start and start-up; false when start-up failed (the caller ends
    // the process after the error box).
    bool FormCreate();
    // Shows the panel (or only the tray icon) and runs the first-show step.
    void ShowMainWindow();

    TLearningLoop &Loop() { return *FLoop; }
    TMainWindowLife &Life() { return *FLife; }
    TMainWindowState &State() { return FState; }
    TStandInOtherWindows &OtherWindows() { return FWindows; }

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
    void ShowSpeed(const QString &summary) override;
    void UpdateCounters() override;
    void ShowWordArrows(bool previousShown) override;
    bool IsSystemTrayAvailable() const override;
    void ShowTrayIcon(bool visible) override;
    void MinimizeToTray() override;
    void RestoreFromTray() override;
    void CloseMainWindow() override;

    // TDisplayModeObserver
    void DisplayModeChanged(const QString &mode) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *AddLabel(const QString &name, const QString &text, int width);
    void PopupMenu();

    TMainWindowState FState;
    TLoggedNotices FNotices;
    std::unique_ptr<TStandInWordCard> FCard;
    std::unique_ptr<TStandInControlBar> FControlBar;
    TStandInSound FSound;
    std::unique_ptr<TStandInStepWindows> FSteps;
    std::unique_ptr<TStandInExercises> FExercises;
    TStandInOtherWindows FWindows;
    TStandInDailyExchange FExchange;
    std::unique_ptr<TMainWindowPorts> FPorts;
    std::unique_ptr<TLearningLoop> FLoop;
    std::unique_ptr<TMainWindowLife> FLife;
    TExceptionHooks::TRegistration FHook;
    TExceptionHooks::TRegistration FCardHook;

    QLabel *PanelControl = nullptr;
    QLabel *PanelStep = nullptr;
    QLabel *LabelDisplay = nullptr;
    QLabel *LabelMode = nullptr;
    QLabel *LabelLeft = nullptr;
    QLabel *LabelRight = nullptr;
    QLabel *LabelMenu = nullptr;
    QLabel *LabelMinimize = nullptr;
    QLabel *LabelClose = nullptr;
    QSystemTrayIcon *TrayIcon1 = nullptr;
    QMenu *PopupMenuTray = nullptr;
    bool FClosed = false;
    int FShownPlayState = -1;
};

#pragma once

#include "screens/exercises/StepFlow.h"
#include "ui/exercises/ExercisePanel.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;

// The step-completion window: maximized and see-through, only its message and
// its choices show (and take clicks). Its rules are TStepCompletion's.
class TCompletionWindow final : public QWidget, public TCompletionView
{
public:
    // The panel's menu opens on a right click on a choice; its sound-only
    // banner goes with every show and hide of this window.
    TCompletionWindow(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                      TExerciseControl &exercises, TExerciseExtras &extras, TExercisePanel &panel);
    ~TCompletionWindow() override;

    TStepCompletion &Completion() { return *FCompletion; }

    // TCompletionView
    bool IsShown() const override { return isVisible(); }
    void ShowWindow() override;
    void HideWindow() override { hide(); }
    void CloseWindow() override { close(); }
    void SetMessage(const QString &text) override;
    void HideChoices() override;
    void ShowChoice(TCompletionChoice choice) override;

    QLabel *PanelMessage = nullptr; // owned by the window
    std::array<QLabel *, 6> Choices{}; // in the order of TCompletionChoice

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // The window's final place may come after its show (a window manager
    // maximizes it): the choices are placed again from it.
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The message and the choices above the main panel's container as it
    // stands now, in this window's coordinates.
    void Arrange();

    TExercisePanel &FPanel;
    std::unique_ptr<TStepCompletion> FCompletion;
};

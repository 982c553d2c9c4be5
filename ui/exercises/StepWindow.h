#pragma once

#include "base/Timer.h"
#include "screens/exercises/StepFlow.h"

#include <QWidget>

#include <memory>

class QLabel;

// The step chooser above the main panel: Learn, Review, Practise (Hear and See
// on hover), Test and the Start button with its countdown. Its rules are
// TStepChooser's; a left press anywhere else drags it.
class TStepWindow final : public QWidget, public TStepChooserView
{
public:
    TStepWindow(TMainWindowState &state, TLearningLoop &loop, TExerciseControl &exercises, TStepChooserHost host);
    ~TStepWindow() override;

    TStepChooser &Chooser() { return *FChooser; }
    TTimer &MenuTimer() { return *FMenuTimer; }
    // Learn, Review, Practise and Test in their resting colours (red for a step whose play is off).
    void ResetPanelColors();

    // TStepChooserView
    void ShowStartCount(int value, bool visible) override;
    bool IsStartCountVisible() const override;
    void HideStartPanel() override;
    bool IsStartPanelVisible() const override;
    void HideWindow() override { hide(); }
    QSize WindowSize() const override { return size(); }
    void MoveWindow(QPoint topLeft) override { move(topLeft); }

    QLabel *PanelLearn = nullptr; // the controls are owned by the window
    QLabel *PanelReview = nullptr;
    QLabel *PanelPractise = nullptr;
    QLabel *PanelTest = nullptr;
    QLabel *PanelHear = nullptr;
    QLabel *PanelSee = nullptr;
    QLabel *PanelStart = nullptr;
    QLabel *LabelStart = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *AddPanel(const QString &name, const QString &caption, const QString &color, int left);

    void Relayout();

    std::unique_ptr<TStepChooser> FChooser;
    std::unique_ptr<TTimer> FMenuTimer;
    QPoint FDragFrom;
};

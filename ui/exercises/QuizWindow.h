#pragma once

#include "screens/exercises/PractiseQuiz.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;

// A typed entry's pop-up at the left of the screen: the entry and its number,
// blue when right, red when wrong. Owned by the quiz window.
class TResultWindow final : public QWidget
{
public:
    TResultWindow(QWidget *owner, const QString &entry, int number, bool right);
    QLabel *LabelWord = nullptr; // owned by the pop-up
    QLabel *LabelNum = nullptr;
};

// The quiz window: maximized and see-through, its controls in the middle of the
// screen (only they take clicks); it runs the test, the hearing and the seeing
// exercise through the quiz it owns. It is closed by the exercise controller
// (deleted later, so closing it from its own handlers is safe).
class TQuizWindow final : public QWidget, public TQuizView
{
public:
    TQuizWindow(TMainWindowState &state, TMainWindowPorts &ports, TQuizHost &host, TQuizMode mode,
                      qint32 total);
    ~TQuizWindow() override;

    TPractiseQuiz &Quiz() { return *FQuiz; }
    // Shows the window maximized and asks the first question.
    void Start();
    void CloseResultWindows();

    // TQuizView
    void ShowQuestion(TQuizMode mode, const QString &prompt, const QString &promptHint,
                      const TTestQuestion *test) override;
    void ShowNothing() override;
    void ShowEntriesLeft(int entries) override;
    void AddEntryPopup(const QString &entry, int number, bool right) override;
    void ClearInput() override;

    QLabel *LabelWord = nullptr; // the controls are owned by the window
    QWidget *PanelType = nullptr;
    QLineEdit *InputType = nullptr;
    QLabel *PanelCount = nullptr;
    QLabel *PanelElapse = nullptr;
    QWidget *PanelTestOptions = nullptr;
    std::array<QLabel *, 4> LabelResult{};
    QLabel *PanelLearned = nullptr;
    QLabel *PanelSkip = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Arrange();
    void ShowClock();

    std::unique_ptr<TPractiseQuiz> FQuiz;
    QList<QPointer<TResultWindow>> FResults;
    TTestQuestion FShown; // what the options show (kept when a question fills fewer)
};

#pragma once

#include "screens/panel/LoopHolds.h"
#include "screens/wordeditor/WordEditor.h"
#include "screens/wordtable/WordEditorPort.h"
#include "ui/ControlsOnFirstUse.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The word editor: a fixed-size modal tool window with four line edits and a
// multi-line meaning, the sound choice and the two buttons. It holds the
// learning loop while it is visible. Its rules are TWordEditor's. The word
// table opens it through TWordEditorPort.
class TWordEditorWindow final : public TControlsOnFirstUse<QWidget>, public TWordEditorView, public TWordEditorPort
{
public:
    // The ports and the loop are only stored: they may be built after the window.
    TWordEditorWindow(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop, TLoopHolds &holds,
                      TWordEditorTable &table);
    ~TWordEditorWindow() override;

    TWordEditor &Logic() { return *FLogic; }

    QLineEdit *EditWord = nullptr;
    QLineEdit *EditPos = nullptr;
    QLineEdit *EditPhonetic = nullptr;
    QPlainTextEdit *EditMeaning = nullptr;
    QLineEdit *EditExample = nullptr;
    QCheckBox *CheckBoxSoundSearch = nullptr;
    QLabel *LabelSelectSound = nullptr;
    QLabel *LabelSoundFile = nullptr;
    QPushButton *BtnView = nullptr;
    QPushButton *BtnSave = nullptr;
    QLabel *PanelQuestion = nullptr;

    // TWordEditorView
    bool IsEditorVisible() const override { return isVisible(); }
    void ShowEditor() override;
    void BringToFront() override;
    // Also the word table's closing of an open editor.
    void CloseEditor() override { close(); }
    void ShowState(const TWordEditorViewState &state) override;
    void FocusField(TWordEditorField field) override;

    // TWordEditorPort
    void EditTableRow(qint64 id, int column) override { FLogic->OpenEditTableRow(id, column); }
    void AddWord() override { FLogic->OpenAdd(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls, then the state the logic showed before they were there.
    void BuildControls() override;
    void Build();
    QLineEdit *AddLineEdit(const QString &name, const QString &label, int top);
    QWidget *FieldWidget(TWordEditorField field) const;
    static void SetLineText(QLineEdit *edit, const QString &text);
    static void SetTextColor(QWidget *widget, const char *rrggbb);
    static void SetBackground(QWidget *widget, const char *rrggbb);

    std::unique_ptr<TWordEditor> FLogic;
    bool FShowingState = false; // texts set by the logic are not the user's edits
    TWordEditorViewState FShownState; // the last state shown before the controls were built
};

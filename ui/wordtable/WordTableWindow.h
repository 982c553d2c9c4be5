#pragma once

#include "screens/panel/LoopHolds.h"
#include "screens/wordtable/WordTable.h"
#include "ui/ControlsOnFirstUse.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The word table's window: a sizeable tool window with the search box, the
// learned filter, the buttons, the table (fixed row height, so only the rows
// in sight are read) and a status line. It shows what the logic says and
// hands every event to it; it holds the learning loop while it is up.
class TWordTableWindow final : public TControlsOnFirstUse<QWidget>, public TWordTableView
{
public:
    TWordTableWindow(TWordTable &table, TLoopHolds &holds, QWidget *parent = nullptr);
    ~TWordTableWindow() override;

    // TWordTableView
    void ShowWindow() override;
    void CloseWindow() override;
    bool IsWindowVisible() const override { return isVisible(); }
    void SetWindowTitle(const QString &title) override;
    void SetStatus(const QString &text) override;
    void ResetFilter() override;
    void ShowButtons(bool learnMore, bool addWord, const QString &learnHint, const QString &learnMoreHint) override;
    void SetLearnButton(const QString &caption, bool enabled) override;
    void SetColumnWidths(const QList<int> &widths) override;
    void MakeTopmostNoActivate() override;
    void FocusRow(int row) override;

    // The controls, built on first use.
    QTableView *Table() const
    {
        EnsureControls();
        return FGrid;
    }
    QLineEdit *SearchBox() const
    {
        EnsureControls();
        return FSearch;
    }
    QComboBox *LearnedFilter() const
    {
        EnsureControls();
        return FLearnedFilter;
    }
    QString Status() const;


protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls() override;
    void FilterChanged();
    QList<int> SelectedRows() const;
    QList<int> ColumnWidths() const;

    TWordTable &FTable;
    QLineEdit *FSearch = nullptr;
    QComboBox *FLearnedFilter = nullptr;
    QLabel *FTip = nullptr;
    QPushButton *FAddWord = nullptr;
    QPushButton *FLearn = nullptr;
    QPushButton *FReadAll = nullptr;
    QPushButton *FLearnMore = nullptr;
    QTableView *FGrid = nullptr;
    QLabel *FStatus = nullptr;
    bool FFilling = false;     // the filter boxes are being reset: no reload
    bool FResizing = false;    // a column drag runs: widths written when it ends
    bool FPlaced = false;
};

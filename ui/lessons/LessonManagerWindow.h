#pragma once

#include "screens/lessons/LessonManager.h"
#include "ui/ControlsOnFirstUse.h"

#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TLoopHolds;

// The lesson list: a hidden id column, several rows selected at once, and rows dragged
// within the list to reorder it. Drops and the end of every drag go to the calls.
class TLessonListWidget final : public QTreeWidget
{
public:
    explicit TLessonListWidget(QWidget *parent);

    std::function<void(const QList<int> &rows, int target)> OnDrop;
    std::function<void()> OnEndDrag;

    // The selected rows in list order.
    QList<int> SelectedRows() const;
    // What a drop at the point (viewport coordinates) does: the selected rows moved
    // before the row there (after the last row below the list).
    void DropAt(const QPoint &point);
    // The end of a drag, dropped or cancelled.
    void EndDrag();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool FDragging = false; // a drag started in this list
};

// A link: blue, green with a hand cursor under the mouse; a click calls OnClick.
class TLinkLabel final : public QLabel
{
public:
    explicit TLinkLabel(QWidget *parent);
    std::function<void()> OnClick;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void SetColor(const QColor &color);
};

// An image and its hover twin lying on it: the twin shows while the mouse is over the
// pair; a click on either calls OnClick.
class TImagePair final : public QWidget
{
public:
    enum class TPicture { Workbook, Folder, Backup };
    TImagePair(QWidget *parent, TPicture picture);
    std::function<void()> OnClick;
    QLabel *Plain = nullptr; // owned by the pair
    QLabel *Hover = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The lesson manager window "Quản lý bài học": a tool window centred on the desktop.
// Its rules are TLessonManager's; it holds the learning loop while it is shown.
class TLessonManagerWindow final : public TControlsOnFirstUse<QWidget>, public TLessonManagerView
{
public:
    TLessonManagerWindow(TLessonManagerLinks links, TLoopHolds &holds);
    ~TLessonManagerWindow() override;

    TLessonManager &Manager() { return *FManager; }

    // TLessonImportView
    void SetProgressText(const QString &text) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void SetPercentText(const QString &text) override;
    void SetStatus(const QString &text) override;
    void SetNewWordsLabel(const QString &text) override;
    void SetExistedWordsLabel(const QString &text) override;
    void AddNewWord(const QString &line) override;
    void AddExistedWord(const QString &line) override;
    void AddLog(const QString &line) override;
    void ClearLists() override;
    void ShowSoundDownload(const QString &text) override;
    void SetSoundDownloadProgress(qint64 bytesSoFar, qint64 expectedSize) override;
    void HideSoundDownload() override;
    void SetRunning(bool running) override;
    bool IsSoundSearchOn() const override;
    bool IsUpdateSoundOn() const override;
    void ProcessEvents() override;

    // TLessonManagerView
    void ShowWindow() override;
    bool IsWindowVisible() const override { return isVisible(); }
    void ShowLessons(const QList<TLessonListItem> &items, const QString &current) override;
    QList<int> SelectedRows() const override;
    void RemoveLessonRow(int row) override;
    void ShowImportPanel(bool shown) override;
    void HideOkButton() override;
    void SetLessonCommandsEnabled(bool enabled) override;
    void ShowWorkbook(const QString &caption, const QString &hint) override;
    void ShowSwitches(const TLessonManagerSwitches &switches) override;
    void SetShareEnabled(bool enabled) override;
    void SetLessonPageCaption(const QString &caption) override;

    // The controls, named as the window's layout names them; owned by the window.
    TLessonListWidget *LVH = nullptr;
    QMenu *PopupMenu = nullptr;
    QMenu *PopupMenuLink = nullptr;
    QWidget *PanelRecord = nullptr;
    QPushButton *btnSync = nullptr;
    TLinkLabel *LabelViewSample = nullptr;
    TImagePair *ImageExcel = nullptr;
    TImagePair *ImageFolder = nullptr;
    QPushButton *btnAddLesson = nullptr;
    TLinkLabel *LabelDownloadLessons = nullptr;
    QPushButton *BtnBackup = nullptr;
    TImagePair *ImageLesson = nullptr;
    QCheckBox *CheckBoxSoundSearch = nullptr;
    QCheckBox *CheckBoxUpdateSound = nullptr;
    QCheckBox *CheckBoxRemote = nullptr;
    QCheckBox *CheckBoxShare = nullptr;
    QLabel *PanelQuestion = nullptr;
    QStatusBar *statusBarDM = nullptr;
    QLabel *StatusText = nullptr;
    QWidget *PanelImport = nullptr;
    QLabel *LabelProgress = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LabelPercent = nullptr;
    QLabel *LabelNewWords = nullptr;
    QPlainTextEdit *MemoNewWords = nullptr;
    QLabel *LabelExistedWords = nullptr;
    QPlainTextEdit *MemoExistedWords = nullptr;
    QLabel *LabelLogs = nullptr;
    QPlainTextEdit *MemoLogs = nullptr;
    QLabel *LabelDownloadingSound = nullptr;
    QProgressBar *ProgressBarSound = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *btnLogs = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closing the window during an import ends the import soon.
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls() override;
    void BuildImportPanel();

    std::unique_ptr<TLessonManager> FManager;
};

#pragma once

#include "screens/wordtable/WordTableModel.h"
#include "storage/WordTableStore.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class TLearningLoop;
class TMainWindowState;
class TTimer;
class TWordEditorPort;
class TWordLists;
struct TMainWindowPorts;

namespace WordTableTexts {
QString Tip();
QString AllWords();   // "Tất cả"
QString NotLearned(); // "Chưa nhớ"
QString Learned();    // "Đã nhớ"
} // namespace WordTableTexts

// What the word table's window shows and does for its logic.
class TWordTableView
{
public:
    virtual ~TWordTableView() = default;
    // Shows the window in front with the search box focused (centred on the
    // desktop at its first showing).
    virtual void ShowWindow() = 0;
    virtual void CloseWindow() = 0;
    virtual bool IsWindowVisible() const = 0;
    virtual void SetWindowTitle(const QString &title) = 0;
    virtual void SetStatus(const QString &text) = 0;
    // Empties the search box and selects "Tất cả" without reloading.
    virtual void ResetFilter() = 0;
    // The buttons of the kind: "Học" always, "Học nữa" for today's words to learn,
    // "Thêm từ..." for the whole lesson; with their hints.
    virtual void ShowButtons(bool learnMore, bool addWord, const QString &learnHint, const QString &learnMoreHint) = 0;
    virtual void SetLearnButton(const QString &caption, bool enabled) = 0;
    virtual void SetColumnWidths(const QList<int> &widths) = 0;
    // Over other programs' windows without taking the focus.
    virtual void MakeTopmostNoActivate() = 0;
    // The row becomes the focused one and is scrolled into view.
    virtual void FocusRow(int row) = 0;
};

// The links of the word table to the rest of the program.
struct TWordTableLinks
{
    TMainWindowState &State;
    TMainWindowPorts &Ports;
    TLearningLoop &Loop;
    TWordLists &Lists;
    TWordEditorPort &Editor;
    // The display-mode window reads its settings again when it is up.
    std::function<void()> ReloadDisplayWindow;
    // Whether the preferences window is up (the table then stays over it).
    std::function<bool()> PreferencesVisible;
};

// The searchable word table over the open word list (CurrentListIds): the
// search and the learned filter, the marks, deletion, playing, the editor,
// and learning the listed words now. Every action works on word ids taken
// before anything runs, so a reload in between never shifts what it acts on.
class TWordTable
{
public:
    explicit TWordTable(const TWordTableLinks &links);
    ~TWordTable();
    TWordTable(const TWordTable &) = delete;
    TWordTable &operator=(const TWordTable &) = delete;

    // The window that shows the table; set once, before the first Show.
    void SetView(TWordTableView *view) { FView = view; }
    TWordTableModel &Model() { return FModel; }

    int ListKind() const { return FListKind; }
    bool IsOpen() const { return FView && FView->IsWindowVisible(); }
    // Writes the kind and shows the window: empty search, "Tất cả", rows loaded.
    void Show(int kind);
    void Close();
    // The window's own showing and closing steps.
    void WindowShown();
    void WindowClosed();

    // The rows read again from CurrentListIds (a lesson switch, "Học nữa").
    void Reload();
    // The search text and the learned filter changed (either reloads).
    void ApplyFilter(const QString &search, const QString &learnedFilter);

    // Cell clicks: learned and loved toggles, the word plays; the status shows
    // the cell with the word's example.
    void CellClicked(int row, int column);
    void CellDoubleClicked(int row, int column);
    // A key released over the selection (the rows in table order).
    void KeyReleased(int key, const QList<int> &selectedRows);
    // The keys whose release acts on the selected rows (marks, sound, delete):
    // their press changes neither the selection nor the focused row.
    static bool IsRowKey(int key);

    void LearnClicked();
    void LearnMoreClicked();
    void ReadAllClicked();
    void AddWordClicked();

    // A column drag ended: every width written to ColumnWidth at once.
    void ColumnsResized(const QList<int> &widths);
    // ColumnWidth as widths for the seven columns (column 0 always 50; a missing
    // item or one that is not a number also 50).
    static QList<int> ReadColumnWidths(const QString &setting);

    // The word editor saved: the row is read again; a new word joins the list.
    void RefreshWord(qint32 id);
    void AppendWord(qint32 id);

    // The sound store was opened anew: sound pictures are read again.
    void SoundStoreReopened() { FModel.ForgetSounds(); }

    // Whether a multi-row action or a play queue runs (reloads wait meanwhile).
    bool IsBusy() const { return FBusy > 0; }
    bool IsPlayingQueue() const { return !FPlayQueue.isEmpty() || FPlaying; }

private:
    struct TBusy;

    void Load();
    // The list's title with the lesson's name.
    void ShowTitle();
    void OpenStore(bool reopen);
    void ToggleLearned(qint32 id);
    void ToggleLoved(qint32 id);
    bool DeleteWord(qint32 id, int rowsShown);
    void PlayNow(qint32 id);
    void StartPlayQueue(const QList<qint32> &ids);
    void PlayQueueTick();
    void StopPlayQueue();
    bool ScheduleListForToday();
    bool HasSound(qint32 id);
    void ReportError(const QString &text);
    // An error of a learned or loved mark's write.
    void ReportMarkError(const std::exception &error);
    QString Example(qint32 id);

    TWordTableLinks FLinks;
    TWordTableView *FView = nullptr;
    TWordTableStore FStore;
    TWordTableModel FModel;
    int FListKind = 0;
    QString FSearch;
    TLearnedFilter FFilter = TLearnedFilter::All;
    int FBusy = 0;
    bool FReloadPending = false;
    QList<qint32> FPlayQueue;
    bool FPlaying = false;
    std::unique_ptr<TTimer> FPlayTimer;
};

#pragma once

#include "content/LessonImportView.h"
#include "content/LessonSelector.h"
#include "screens/lessons/LessonDownload.h"
#include "storage/MainDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TLessonArchiveImport;
class TLessonBackup;
class TLessonSwitch;
class TWorkbookRun;
class TNotices;
class TWordSound;
struct TMainWindowState;

// The lesson manager: the user's lessons in a list to select, reorder by dragging and
// delete; lessons made from an Excel workbook on its import panel, added from an
// archive or backed up; the workbook, its folder, the backup folder, the maker's lesson
// page and the help page opened. One window for the program's life: every opening runs
// the set-up again.

// The workbook the import button, the link and the folder image refer to: the setting
// Sync when it names an existing regular ".xls" file (any letter case), else the
// program folder's "import/Lessons.xls" when that is one, else none (empty).
QString ResolveSyncWorkbook(const QString &syncSetting, const QString &programFolder);
bool IsWorkbookFile(const QString &path);

// The lesson ids in list order after the rows dragged (row numbers, any order) are
// dropped before the row target (-1 or past the end: after the last row): the dragged
// rows keep their order among themselves. A drop onto one of the dragged rows, or
// with no valid row dragged, changes nothing.
QStringList ReorderLessons(const QStringList &ids, const QList<int> &dragged, int target);

// The four switches of the import as the window shows them.
struct TLessonManagerSwitches
{
    bool Remote = false;
    bool Share = false;
    bool ShareEnabled = false;
    bool SoundSearch = false;
    bool UpdateSound = false;
};

// What the manager shows. The window implements it; tests record it.
class TLessonManagerView : public TLessonImportView
{
public:
    // Shows the window, or raises it when it is up, and activates it.
    virtual void ShowWindow() = 0;
    virtual bool IsWindowVisible() const = 0;

    // The list: one row per item (its caption, the lesson id, in a hidden first column);
    // the row whose caption equals current is drawn blue and bold.
    virtual void ShowLessons(const QList<TLessonListItem> &items, const QString &current) = 0;
    // The selected rows, in list order.
    virtual QList<int> SelectedRows() const = 0;
    virtual void RemoveLessonRow(int row) = 0;

    // The import panel over the list, shown or hidden; its OK button hidden.
    virtual void ShowImportPanel(bool shown) = 0;
    virtual void HideOkButton() = 0;
    // What acts on lessons: the list's menu, double click and dragging, "Thêm bài học
    // có sẵn" and "Sao lưu bài học".
    virtual void SetLessonCommandsEnabled(bool enabled) = 0;

    // The workbook's link (caption and hint), its import button and folder image shown;
    // all three hidden when caption is empty.
    virtual void ShowWorkbook(const QString &caption, const QString &hint) = 0;
    virtual void ShowSwitches(const TLessonManagerSwitches &switches) = 0;
    virtual void SetShareEnabled(bool enabled) = 0;
    // The link to the maker's lesson page.
    virtual void SetLessonPageCaption(const QString &caption) = 0;
};

// What the manager reaches beyond its window.
struct TLessonManagerLinks
{
    TMainWindowState &State;
    TNotices &Notices;
    TLessonSwitch &Lessons;
    TLessonBackup &Backup;
    TLessonArchiveImport &Archives;
    TWordSound &Sound;
    TLessonDownloads &Downloads;
    // Closes the statistics window when it is shown.
    std::function<void()> CloseStatistics;
};

class TLessonManager final
{
public:
    TLessonManager(TLessonManagerView &view, TLessonManagerLinks links);
    ~TLessonManager();
    TLessonManager(const TLessonManager &) = delete;
    TLessonManager &operator=(const TLessonManager &) = delete;

    // --- Opening ---------------------------------------------------------------------
    // Closes the statistics window, runs the set-up (the current lesson's points and
    // word count stored, the list refilled, the import panel hidden), refreshes the
    // workbook and the switches and shows the window. During an import it only raises
    // the window. An error shows "Lỗi xảy ra do hệ điều hành: " + its message.
    void Open();
    // The list filled again from the catalogue.
    void RefillList();
    // RefillList and the status "Tổng số từ: " + the word total (after a lesson
    // switch too: the lesson selected has its word count stored anew).
    void DisplayList();
    bool IsImporting() const { return FImporting; }
    // The window closes (or the program quits) during an import: the run ends soon,
    // keeping what it imported so far. Nothing happens without an import.
    void StopImport();

    // --- Import ----------------------------------------------------------------------
    // Imports the known workbook ("Tạo bài học từ Excel").
    void ImportKnownWorkbook();
    // Asks for another workbook, remembers it in Sync and imports it.
    void ChooseAndImportWorkbook();
    // "OK" on the import panel.
    void CloseImportPanel();
    // "Xem Logs": the run's log saved as "log.txt" and opened, or the box that none was made.
    void ShowLogs();

    // --- The list --------------------------------------------------------------------
    // Double click, "Chọn": the selected lesson made current (downloaded first when it
    // is the maker's lesson and its files are missing).
    void SelectLesson();
    // "Xóa": the selected lesson deleted after the question.
    void DeleteLesson();
    // Dragged rows dropped before the row target (-1: after the last).
    void DropRows(const QList<int> &dragged, int target);
    // Every end of a drag, dropped or not: the order as shown saved and the list refilled.
    void EndDrag();

    // --- Buttons and links -----------------------------------------------------------
    void BackupLessons();
    void AddLessonFromArchive();
    void OpenBackupFolder();
    void OpenWorkbook();
    void OpenWorkbookFolder();
    void OpenLessonPage();
    void OpenHelpPage();
    void SetRemote(bool on);
    void SetShare(bool on);
    void SetSoundSearch(bool on);
    void SetUpdateSound(bool on);

    QString WorkbookPath() const { return FWorkbookPath; }
    // The rows of the list as last shown.
    const QList<TLessonListItem> &Items() const { return FItems; }

    static QString WorkbookCaption(const QString &path);
    static QString WorkbookHint(const QString &path);
    static QString LessonPageCaption();
    static QString DeleteQuestion(const QString &lessonName);

private:
    void CreateSteps();
    void ShowSteps();
    void RefreshSyncWorkbook();
    void RunImport(const QString &path);
    void SetStatusTotal();
    // The id of the first selected row; empty (after the box) when none is.
    QString SelectedId(const QString &noRowText, int *row = nullptr) const;
    bool LessonCommandsAllowed() const;

    TLessonManagerView &FView;
    TLessonManagerLinks FLinks;
    QList<TLessonListItem> FItems;
    QString FWorkbookPath;
    bool FImporting = false;
    TWorkbookRun *FRun = nullptr; // the import under way
    QStringList FLastLog; // the last run's log, for "Xem Logs"
};

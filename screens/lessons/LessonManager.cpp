#include "screens/lessons/LessonManager.h"

#include "base/FileDialogs.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Notices.h"
#include "content/LessonArchiveImport.h"
#include "content/HelpPages.h"
#include "content/LessonBackup.h"
#include "content/WordSound.h"
#include "content/WorkbookImport.h"
#include "content/WorkbookRun.h"
#include "learning/MainWindowState.h"
#include "platform/Shell.h"
#include "screens/lessons/LessonSwitch.h"
#include "storage/Folders.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"

#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// The lesson a one-sheet workbook makes current, kept until the run has ended: the
// switch replaces the database objects the run works on.
class TLessonAfterRun final : public TLessonSelector
{
public:
    void SelectLesson(qint32 id) override { Id = id; }
    std::optional<qint32> Id;
};

// Clears the flag when the scope ends, also on an exception.
struct TFlagScope
{
    bool &Flag;
    explicit TFlagScope(bool &flag) : Flag(flag) { Flag = true; }
    ~TFlagScope() { Flag = false; }
};

constexpr int HelpPageId = 105;

} // namespace

bool IsWorkbookFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    return file.isFile() && file.suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0;
}

QString ResolveSyncWorkbook(const QString &syncSetting, const QString &programFolder)
{
    if (IsWorkbookFile(syncSetting))
        return QFileInfo(syncSetting).absoluteFilePath();
    const QString sample = programFolder + QStringLiteral("import/Lessons.xls");
    if (IsWorkbookFile(sample))
        return sample;
    return {};
}

QStringList ReorderLessons(const QStringList &ids, const QList<int> &dragged, int target)
{
    QList<int> rows;
    for (int row : dragged)
        if (row >= 0 && row < ids.size() && !rows.contains(row))
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() || rows.contains(target))
        return ids;
    QStringList moved;
    QStringList rest;
    int insertAt = 0;
    for (int i = 0; i < ids.size(); ++i) {
        if (rows.contains(i)) {
            moved.append(ids.at(i));
        } else {
            rest.append(ids.at(i));
            if (target >= 0 && i < target)
                ++insertAt;
        }
    }
    if (target < 0 || target >= ids.size())
        insertAt = int(rest.size());
    for (qsizetype i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved.at(i));
    return rest;
}

TLessonManager::TLessonManager(TLessonManagerView &view, TLessonManagerLinks links)
    : FView(view), FLinks(std::move(links))
{
}

TLessonManager::~TLessonManager() = default;

QString TLessonManager::WorkbookCaption(const QString &path)
{
    return QStringLiteral("Nội dung: ") + QFileInfo(path).fileName();
}

QString TLessonManager::WorkbookHint(const QString &path)
{
    return QStringLiteral("Xem và sửa nội dung bài học: ") + path;
}

QString TLessonManager::LessonPageCaption()
{
    return QStringLiteral("Tải bài học từ ") + QUrl(GetServerAddress()).host();
}

QString TLessonManager::DeleteQuestion(const QString &lessonName)
{
    return QStringLiteral("Bạn có chắc chắn muốn xóa bài học \"") + lessonName + QStringLiteral("\" không?")
           + QStringLiteral("\n\r\n\r") + QStringLiteral("Nếu bạn chọn [Yes], tất cả dữ liệu của bài học này sẽ bị xóa.")
           + QStringLiteral("\n\r") + QStringLiteral("Chọn [No] nếu bạn đổi ý.");
}

// --- Opening -----------------------------------------------------------------------------

void TLessonManager::Open()
{
    if (FLinks.CloseStatistics)
        FLinks.CloseStatistics();
    // An import runs inside the window: a second one must not start on the same lessons.
    if (FImporting) {
        FView.ShowWindow();
        return;
    }
    try {
        CreateSteps();
        ShowSteps();
        FView.ShowWindow();
    } catch (const std::exception &e) {
        ShowPlainBox(QStringLiteral("Lỗi xảy ra do hệ điều hành: ") + QString::fromUtf8(e.what()));
    }
}

void TLessonManager::CreateSteps()
{
    TLessonStore &lesson = *FLinks.State.LessonDatabase;
    const bool wasOpen = lesson.Connected();
    // The current lesson's points; the sample lesson has no row, and a Lesson that is no
    // lesson id names none.
    const QString current = GetLesson();
    if (const std::optional<qint32> id = TryTextToInt(current); id && IsIntegerText(current)) {
        try {
            FLinks.State.MainDatabase->SetLessonPoints(*id, lesson.GetTotalPoints());
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "the current lesson's points were not stored:" << e.what();
        }
    }
    FView.ShowImportPanel(false);
    try {
        const qint32 words = TryTextToInt(lesson.CountWords()).value_or(0);
        if (words > 0)
            FLinks.State.MainDatabase->SetLessonWordCount(QString::number(FLinks.State.Session.CurrentLesson.id),
                                                          words);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "the current lesson's word count was not stored:" << e.what();
    }
    if (!wasOpen)
        lesson.Disconnect();
    DisplayList();
}

void TLessonManager::ShowSteps()
{
    FLinks.Sound.DeletePlayedSoundFiles();
    RefreshSyncWorkbook();
    const bool remote = GetImportRemote();
    FView.ShowSwitches(TLessonManagerSwitches{remote, GetImportShare(), remote, GetSoundSearch(), GetUpdateSound()});
    FView.HideSoundDownload();
    FView.SetLessonPageCaption(LessonPageCaption());
}

void TLessonManager::RefreshSyncWorkbook()
{
    FWorkbookPath = ResolveSyncWorkbook(GetSync(), GetExeFolder());
    if (FWorkbookPath.isEmpty())
        FView.ShowWorkbook({}, {});
    else
        FView.ShowWorkbook(WorkbookCaption(FWorkbookPath), WorkbookHint(FWorkbookPath));
}

void TLessonManager::RefillList()
{
    try {
        FItems = FLinks.State.MainDatabase->ReadLessonList();
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "lesson list not read:" << e.what();
        FItems.clear();
    }
    FView.ShowLessons(FItems, LessonFileId(GetLesson()));
}

void TLessonManager::DisplayList()
{
    RefillList();
    SetStatusTotal();
}

void TLessonManager::SetStatusTotal()
{
    QString total;
    try {
        total = FLinks.State.MainDatabase->SumLessonWords();
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "word total not read:" << e.what();
    }
    FView.SetStatus(QStringLiteral("Tổng số từ: ") + total);
}

// --- Import ------------------------------------------------------------------------------

void TLessonManager::ImportKnownWorkbook()
{
    if (!FWorkbookPath.isEmpty())
        RunImport(FWorkbookPath);
}

void TLessonManager::ChooseAndImportWorkbook()
{
    if (FImporting)
        return;
    TOpenFileRequest request;
    request.Caption = QStringLiteral("Chọn file Excel khác");
    request.Filter = QStringLiteral("Microsoft Excel (*.xls)");
    request.StartFolder = FWorkbookPath.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                                  : QFileInfo(FWorkbookPath).absolutePath();
    const QString chosen = ShowOpenFileDialog(request);
    if (chosen.isEmpty())
        return;
    SetSync(chosen);
    RefreshSyncWorkbook();
    RunImport(chosen);
}

void TLessonManager::RunImport(const QString &path)
{
    if (FImporting)
        return;
    TLessonAfterRun lessonAfterRun;
    {
        const TFlagScope importing(FImporting);
        FView.SetLessonCommandsEnabled(false);
        FView.ShowImportPanel(true);
        try {
            TWorkbookRun run(FView, *FLinks.State.MainDatabase, FLinks.Notices, lessonAfterRun);
            FRun = &run;
            run.RunWorkbookImport(path);
            FRun = nullptr;
            FLastLog = run.Import().ImportLog();
        } catch (...) {
            FRun = nullptr;
            LogCaughtException("workbook import stopped");
            FView.SetRunning(false);
        }
        FView.SetLessonCommandsEnabled(true);
    }
    if (lessonAfterRun.Id) {
        FLinks.Lessons.SelectLesson(*lessonAfterRun.Id);
        SetStatusTotal();
    }
}

void TLessonManager::StopImport()
{
    if (FRun)
        FRun->Import().RequestStop();
}

void TLessonManager::CloseImportPanel()
{
    FView.ShowImportPanel(false);
    DisplayList();
    FView.HideOkButton();
}

void TLessonManager::ShowLogs()
{
    if (FLastLog.isEmpty()) {
        ShowInfoBox(QStringLiteral("Không có log nào được tạo trong quá trình xử lý."));
        return;
    }
    if (!SaveImportLog(FLastLog) || !OpenFile(ImportLogPath()))
        qCWarning(lcVorla) << "the import log was not shown";
}

// --- The list ----------------------------------------------------------------------------

bool TLessonManager::LessonCommandsAllowed() const
{
    return !FImporting;
}

QString TLessonManager::SelectedId(const QString &noRowText, int *row) const
{
    const QList<int> rows = FView.SelectedRows();
    if (rows.isEmpty() || rows.first() < 0 || rows.first() >= FItems.size()) {
        ShowErrorBox(noRowText);
        return {};
    }
    if (row)
        *row = rows.first();
    return FItems.at(rows.first()).caption;
}

void TLessonManager::SelectLesson()
{
    if (!LessonCommandsAllowed())
        return;
    const QString idText = SelectedId(QStringLiteral("Bạn phải để chuột vào bài học!"));
    const std::optional<qint32> id = TryTextToInt(idText);
    if (!id)
        return;
    TLessonInfo lesson;
    try {
        FLinks.State.MainDatabase->LoadLessonInfo(idText, lesson);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "lesson" << idText << "not read:" << e.what();
    }
    const QString accent = DownloadAccent(GetAccent());
    const TDownloadFiles files = DownloadFilesFor(TDownloadLesson{*id, lesson.code, lesson.lesson_name, accent});
    const bool fromServer = lesson.built_in == 1 && *id > 0 && !lesson.code.isEmpty();
    if (!fromServer || (IsFilePresent(files.DataFile) && IsFilePresent(files.SoundFile))) {
        FLinks.Lessons.SelectLesson(*id);
        return;
    }
    const TDownloadOutcome outcome =
        FLinks.Downloads.DownloadLesson(TDownloadLesson{*id, lesson.code, lesson.lesson_name, accent});
    if (!outcome.DataReady || !IsFilePresent(files.DataFile)) {
        FLinks.State.Session.SoundDownloadFailed = true;
        FLinks.Notices.ShowError(QStringLiteral("Lỗi: Không tìm thấy file dữ liệu!"));
        return;
    }
    FLinks.Lessons.SelectLesson(*id);
    // The switch's start-up cleared the flag; the help page still tells of the sounds.
    if (!outcome.SoundReady)
        FLinks.State.Session.SoundDownloadFailed = true;
}

void TLessonManager::DeleteLesson()
{
    if (!LessonCommandsAllowed())
        return;
    int row = -1;
    const QString id = SelectedId(QStringLiteral("Bạn phải để chuột vào bài học cần xóa!"), &row);
    if (id.isEmpty())
        return;
    TLessonInfo lesson;
    try {
        FLinks.State.MainDatabase->LoadLessonInfo(id, lesson);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "lesson" << id << "not read:" << e.what();
    }
    if (!AskYesNo(DeleteQuestion(lesson.lesson_name)))
        return;
    FView.SetStatus(QStringLiteral("Deleting..."));
    FView.ProcessEvents();
    if (FLinks.Lessons.DeleteLesson(id)) {
        FView.ProcessEvents();
        // The list may have been refilled meanwhile: the row is found again by its id.
        const auto gone = std::find_if(FItems.cbegin(), FItems.cend(),
                                       [&](const TLessonListItem &item) { return item.caption == id; });
        if (gone != FItems.cend()) {
            const int at = int(gone - FItems.cbegin());
            FItems.removeAt(at);
            FView.RemoveLessonRow(at);
        }
    }
    SetStatusTotal();
}

void TLessonManager::DropRows(const QList<int> &dragged, int target)
{
    if (!LessonCommandsAllowed())
        return;
    QStringList ids;
    for (const TLessonListItem &item : std::as_const(FItems))
        ids.append(item.caption);
    const QStringList order = ReorderLessons(ids, dragged, target);
    if (order == ids)
        return;
    QList<TLessonListItem> items;
    for (const QString &id : order)
        for (const TLessonListItem &item : std::as_const(FItems))
            if (item.caption == id) {
                items.append(item);
                break;
            }
    FItems = items;
    FView.ShowLessons(FItems, LessonFileId(GetLesson()));
}

void TLessonManager::EndDrag()
{
    if (!LessonCommandsAllowed())
        return;
    QStringList ids;
    for (const TLessonListItem &item : std::as_const(FItems))
        ids.append(item.caption);
    try {
        FLinks.State.MainDatabase->SaveLessonOrder(ids);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "lesson order not saved:" << e.what();
    }
    RefillList();
}

// --- Buttons and links -------------------------------------------------------------------

void TLessonManager::BackupLessons()
{
    if (LessonCommandsAllowed())
        FLinks.Backup.BackupLessons();
}

void TLessonManager::AddLessonFromArchive()
{
    if (!LessonCommandsAllowed())
        return;
    FLinks.Archives.AddLessonFromArchive();
    // The lesson added brings its words to the total.
    SetStatusTotal();
}

void TLessonManager::OpenBackupFolder()
{
    const QString folder = GetExeFolder() + QStringLiteral("Backup");
    if (QFileInfo(folder).isDir())
        OpenFile(folder);
    else
        ShowWarningBox(QStringLiteral("Bạn chưa sao lưu bài học nào!"));
}

void TLessonManager::OpenWorkbook()
{
    if (!FWorkbookPath.isEmpty())
        OpenFile(FWorkbookPath);
}

void TLessonManager::OpenWorkbookFolder()
{
    if (!FWorkbookPath.isEmpty())
        OpenFile(QFileInfo(FWorkbookPath).absolutePath());
}

void TLessonManager::OpenLessonPage()
{
    OpenUrl(ServerRequestUrl(QString::fromLatin1(ServerScript), QStringLiteral("task=download_lessons")));
}

void TLessonManager::OpenHelpPage()
{
    ::OpenHelpPage(HelpPageId);
}

void TLessonManager::SetRemote(bool on)
{
    on ? SetImportRemote() : ClearImportRemote();
    FView.SetShareEnabled(on);
}

void TLessonManager::SetShare(bool on)
{
    on ? SetImportShare() : ClearImportShare();
}

void TLessonManager::SetSoundSearch(bool on)
{
    on ? ::SetSoundSearch() : ClearSoundSearch();
}

void TLessonManager::SetUpdateSound(bool on)
{
    on ? ::SetUpdateSound() : ClearUpdateSound();
}

#include "content/WorkbookRun.h"

#include "base/DateHelpers.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Notices.h"
#include "base/TextHelpers.h"
#include "content/ServerExchange.h"
#include "platform/SystemInfo.h"
#include "platform/UrlDownload.h"
#include "platform/Workbook.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/MainDatabase.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kUs = QStringLiteral("us");
const QString kUk = QStringLiteral("uk");

// Copies the template to path unless a file is there.
void MakeFromTemplate(const QString &templatePath, const QString &path)
{
    if (!QFileInfo::exists(path) && !ShellCopyFile(templatePath, path, false))
        qCWarning(lcVorla) << "lesson file not made from its template:" << path;
}

// A sound store of the lesson for one sheet, made from the template when missing, open.
std::unique_ptr<TLessonStore> OpenSoundStore(const QString &lessonId, const QString &accent)
{
    const QString path = GetLessonSoundDbPath(lessonId, accent);
    MakeFromTemplate(GetSoundTemplatePath(), path);
    auto store = std::make_unique<TLessonStore>(path);
    store->Connect();
    return store;
}

// Counts the store's sounds, closes it and deletes its file when it holds none.
void CloseAndDeleteWhenEmpty(TLessonStore &store)
{
    const qint32 sounds = store.Connected() ? store.CountSounds() : 0;
    store.Disconnect();
    if (sounds == 0)
        RemoveFileIfPresent(store.DatabaseName());
}

} // namespace

TWorkbookRun::TWorkbookRun(TLessonImportView &view, TMainDatabase &mainDatabase, TNotices &notices,
                           TLessonSelector &selector)
    : TWorkbookRun(view, mainDatabase, notices, selector, UrlDownloaderSeam().Get())
{
}

TWorkbookRun::TWorkbookRun(TLessonImportView &view, TMainDatabase &mainDatabase, TNotices &notices,
                           TLessonSelector &selector, TUrlDownloader &downloader)
    : FView(view), FMainDatabase(mainDatabase), FNotices(notices), FSelector(selector),
      FImport(view, mainDatabase, downloader)
{
}

TWorkbookRun::~TWorkbookRun() = default;

QString TWorkbookRun::GetWorkbookCode(const QString &path)
{
    return QFileInfo(path).fileName().remove(QStringLiteral(".xls"), Qt::CaseSensitive);
}

bool TWorkbookRun::IsBuiltInWorkbook(const QString &path)
{
    QStringList codes;
    SplitText(QString::fromLatin1(BuiltInWorkbookCodes), QStringLiteral(" "), &codes);
    return codes.contains(GetWorkbookCode(path));
}

bool TWorkbookRun::DeleteLessonFiles(const QString &id)
{
    RemoveFileIfPresent(GetLessonDbPathFor(id));
    RemoveFileIfPresent(GetLessonSoundDbPath(id, kUs));
    RemoveFileIfPresent(GetLessonSoundDbPath(id, kUk));
    return true;
}

QStringList TWorkbookRun::ListWorkbookSheets()
{
    FWorkbook.reset();
    try {
        auto workbook = std::make_unique<TWorkbook>(FImport.ImportPath);
        const QStringList names = workbook->TableNames();
        FWorkbook = std::move(workbook);
        return names;
    } catch (const std::exception &error) {
        const QString reason = dynamic_cast<const EWorkbook *>(&error)
                                   ? static_cast<const EWorkbook &>(error).Message()
                                   : QString::fromUtf8(error.what());
        ShowPlainBox(QStringLiteral("Không thể kết nối tới file Excel: ") + FImport.ImportPath
                     + QStringLiteral("\r\n") + QStringLiteral("Lỗi: ") + reason);
        return {};
    }
}

void TWorkbookRun::RunWorkbookImport(const QString &importPath)
{
    FImport.ImportPath = importPath;
    FImport.OpenDictionaryDatabase();
    const QString accent = AccentFileId(GetAccent());

    FView.SetRunning(true);
    FView.ProcessEvents();

    const QStringList tables = ListWorkbookSheets();
    FImport.StartRun();

    for (int i = 0; i < tables.size() && !FImport.StopRequested(); ++i) {
        const QString &table = tables.at(i);
        const QString lessonName = TWorkbookImport::SheetLessonName(table);
        if (lessonName.contains(u'\'')) {
            ShowErrorBox(QStringLiteral("Tên của Sheet (") + lessonName
                         + QStringLiteral(") không được có dấu nháy đơn '") + QStringLiteral("\r\n")
                         + QStringLiteral("Sheet này sẽ bị bỏ qua. Bạn vui lòng sửa lại tên bài học"));
            continue;
        }
        if (lessonName.contains(u'"')) {
            ShowErrorBox(QStringLiteral("Tên của Sheet (") + lessonName
                         + QStringLiteral(") không được có dấu nháy đôi \"") + QStringLiteral("\r\n")
                         + QStringLiteral("Sheet này sẽ bị bỏ qua. Bạn vui lòng sửa lại tên bài học"));
            continue;
        }
        if (table.contains(QStringLiteral("Sheet"), Qt::CaseSensitive)) {
            FNotices.ShowWarning(QStringLiteral("Bỏ qua \"") + table
                                 + QStringLiteral("\" vì có tên bắt đầu bằng Sheet..."));
            continue;
        }
        ImportSheet(table, i, int(tables.size()), accent);
    }

    FWorkbook.reset();
    FImport.CloseDictionaryDatabase();
    FView.SetProgressText(QStringLiteral("Quá trình xử lý hoàn tất."));
    FView.SetRunning(false);
    try {
        FView.SetStatus(QStringLiteral("Tổng số từ: ") + FMainDatabase.SumLessonWords());
    } catch (...) {
        LogCaughtException("word total not read");
    }
}

void TWorkbookRun::ImportSheet(const QString &tableName, int index, int count, const QString &accent)
{
    const QString lessonName = TWorkbookImport::SheetLessonName(tableName);
    // A sheet without any value makes no lesson: the log says so, no box.
    try {
        if (!FWorkbook->HasCells(tableName)) {
            FImport.Log(QStringLiteral("Bỏ qua Sheet \"") + lessonName + QStringLiteral("\" vì Sheet không có dữ liệu."));
            return;
        }
    } catch (const EWorkbook &error) {
        qCWarning(lcVorla).noquote() << "sheet" << tableName << "not read:" << error.Message();
    }
    const QString lessonFile = GetImportRemote() ? CreateOnlineLesson(lessonName) : CreateLocalLesson(lessonName);
    if (lessonFile.isEmpty())
        return;
    const QString lessonId = QString::number(FImport.ImportLesson.id);

    TLessonStore lesson(lessonFile);
    const QString folder = FImport.WorkbookFolder();
    FImport.UsSoundFolder = TWorkbookImport::FindSoundFolder(folder, kUs);
    const std::unique_ptr<TLessonStore> us = OpenSoundStore(lessonId, kUs);
    FImport.UkSoundFolder = TWorkbookImport::FindSoundFolder(folder, kUk);
    const std::unique_ptr<TLessonStore> uk = OpenSoundStore(lessonId, kUk);

    lesson.Connect();
    FImport.ImportDatabase = &lesson;
    FImport.ImportUsSoundDatabase = us.get();
    FImport.ImportUkSoundDatabase = uk.get();
    FImport.ImportSheet(*FWorkbook, tableName, index + 1, count);
    FImport.ImportDatabase = nullptr;
    FImport.ImportUsSoundDatabase = nullptr;
    FImport.ImportUkSoundDatabase = nullptr;
    lesson.Disconnect();

    const bool search = FView.IsSoundSearchOn();
    if (!FImport.UsSoundFolder.isEmpty() || (accent == kUs && search))
        CloseAndDeleteWhenEmpty(*us);
    if (!FImport.UkSoundFolder.isEmpty() || (accent == kUk && search)) {
        CloseAndDeleteWhenEmpty(*uk);
    } else if (AccentFileId(GetAccent()) == kUk) {
        // A UK learner whose workbook brings no UK sounds gets the US ones.
        us->Disconnect();
        uk->Disconnect();
        const QString ukFile = uk->DatabaseName();
        RemoveFileIfPresent(ukFile);
        if (QFileInfo::exists(us->DatabaseName()) && !CopyFileReplacing(us->DatabaseName(), ukFile))
            qCWarning(lcVorla) << "US sound store not copied as the UK one:" << ukFile;
    }
    us->Disconnect();
    uk->Disconnect();

    if (count == 1)
        FSelector.SelectLesson(FImport.ImportLesson.id);
}

// --- Lessons -----------------------------------------------------------------------------

void TWorkbookRun::LoadFoundLesson(const QString &id)
{
    TLessonInfo lesson;
    FMainDatabase.LoadLessonInfo(id, lesson);
    lesson.id = TextToInt(id);
    FImport.ImportLesson = lesson;
}

QString TWorkbookRun::LessonFileFor(qint32 id)
{
    const QString path = GetLessonDbPathFor(QString::number(id));
    MakeFromTemplate(GetLessonTemplatePath(), path);
    return path;
}

bool TWorkbookRun::SaveNewLesson()
{
    TLessonInfo &lesson = FImport.ImportLesson;
    lesson.visible = 1;
    lesson.ord = lesson.id;
    lesson.start_date = TodayStr();
    lesson.uid = TryTextToInt(FMainDatabase.GetLastUid()).value_or(0);
    lesson.user = GetUserNameStr();
    return FMainDatabase.SaveLessonInfo(lesson, lesson.uid);
}

QString TWorkbookRun::CreateLocalLesson(const QString &name)
{
    const QString lessonName = LessonNameFromOutside(NormalizeSpaces(name));
    if (IsBuiltInWorkbook(FImport.ImportPath)) {
        ShowErrorBox(QStringLiteral("Bạn phải chọn Remote để tạo built-in Lesson!"));
        return {};
    }
    try {
        const QString existing = FMainDatabase.FindLessonIdByName(lessonName);
        if (!existing.isEmpty()) {
            LoadFoundLesson(existing);
        } else {
            const TLocalLesson key = FMainDatabase.NextLocalLesson();
            FImport.ImportLesson = TLessonInfo();
            TLessonInfo &lesson = FImport.ImportLesson;
            lesson.id = key.id;
            lesson.code = key.code;
            lesson.lesson_name = lessonName;
            if (!SaveNewLesson())
                return {};
            // Files left by an earlier lesson of the same id never reappear in this one.
            DeleteLessonFiles(QString::number(key.id));
        }
        return LessonFileFor(FImport.ImportLesson.id);
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "local lesson not created:" << error.what();
        ShowErrorBox(QStringLiteral("Không thể tạo Cơ Sở Dữ Liệu cho bài học!"));
        return {};
    }
}

QString TWorkbookRun::CreateOnlineLesson(const QString &name)
{
    try {
        const QString uid = FMainDatabase.GetLastUid();
        const QString lessonName = LessonNameFromOutside(name);
        const QString existing = FMainDatabase.FindLessonIdByName(LessonNameFromOutside(NormalizeSpaces(name)));
        const bool builtIn = IsBuiltInWorkbook(FImport.ImportPath);
        const QString code = builtIn ? GetWorkbookCode(FImport.ImportPath) : QString();
        const bool importShare = GetImportShare();
        const bool share = importShare && GetImportRemote();

        const auto stopped = [this] { return FImport.StopRequested(); };
        bool answered = false;
        if (existing.isEmpty()) {
            const QString reply = FetchServerTextWhileHandlingEvents(
                CreateLessonRequestUrl(uid, name, code, builtIn, share), FImport.ServerLimits, &answered, stopped);
            if (!answered) {
                // The program quits or the import was closed: nobody waits for a box.
                FImport.RequestStop();
                return {};
            }
            if (reply.isEmpty()) {
                ShowErrorBox(QStringLiteral("Không thể truy cập ") + GetServerAddress()
                             + QStringLiteral("!\r\nVui lòng kết nối Internet để tạo bài học Online!"));
                return {};
            }
            // The id names files and requests: only a positive number is one.
            const qint32 id = TryTextToInt(GetParamValue(QStringLiteral("lesson_id"), reply)).value_or(0);
            // An id that another lesson has (a row, or files on disk) would put this
            // sheet into that lesson's words: refused, nothing is written.
            const bool taken = id > 0 && FMainDatabase.IsLessonIdTaken(id);
            if (taken)
                qCWarning(lcVorla) << "the server gave the id of another lesson:" << id;
            if (id <= 0 || taken) {
                ShowErrorBox(QStringLiteral("Không thể tạo bài giảng để học online!\n\rXin vui lòng thử lại sau 5 "
                                            "phút nữa."));
                return {};
            }
            FImport.ImportLesson = TLessonInfo();
            TLessonInfo &lesson = FImport.ImportLesson;
            lesson.id = id;
            lesson.remote = 1;
            lesson.built_in = builtIn ? 1 : 0;
            lesson.code = builtIn ? code : QStringLiteral("U") + QString::number(id);
            lesson.share = share ? 1 : 0;
            lesson.lesson_name = lessonName;
            if (!SaveNewLesson())
                return {};
            return LessonFileFor(id);
        }

        const qint32 id = TextToInt(existing);
        if (id < 0) {
            ShowWarningBox(QStringLiteral("Bài học này trước đây bạn đã tạo nhưng không chọn học Online. Nếu bạn "
                                          "muốn học Online thì bạn phải xóa bài học này rồi tạo lại!"));
            return {};
        }
        if (id > 0) {
            const QString stored = FMainDatabase.GetLessonShare(existing);
            const bool wanted = GetImportRemote() && importShare;
            if ((stored != u"1" && wanted) || (stored == u"1" && !importShare)) {
                const QString reply = FetchServerTextWhileHandlingEvents(
                    CreateLessonRequestUrl(uid, name, code, builtIn, wanted), FImport.ServerLimits, &answered, stopped);
                if (!answered) {
                    FImport.RequestStop();
                    return {};
                }
                if (!GetParamValue(QStringLiteral("lesson_id"), reply).isEmpty())
                    FMainDatabase.SetLessonShare(existing, wanted);
            }
        }
        LoadFoundLesson(existing);
        return LessonFileFor(id);
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "online lesson not created:" << error.what();
        ShowErrorBox(QStringLiteral("Không thể tạo Cơ Sở Dữ Liệu cho bài học!"));
        return {};
    }
}
